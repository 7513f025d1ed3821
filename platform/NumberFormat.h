#pragma once
// Numbers as the user reads them: display patterns ("0", "0.00", "00.00", "0.0000", ...) and
// the general form, with the decimal separator of the user's locale. The separators live here
// and nowhere else; they are read once at start and tests set them directly.
#include <string>
#include <string_view>

namespace NumberFormat {

// UTF-8 texts; "." and "" (those of the C locale) until Initialize() reads the system locale.
extern std::string DecimalSeparator;
extern std::string ThousandSeparator;

// Reads both separators once from the system locale (LC_ALL, LC_NUMERIC, LANG) without
// changing the process's C locale; falls back to "." and "" when it cannot be read.
void Initialize();

// A parsed pattern. A "0" before the point sets the minimum number of integer digits, a "0"
// after it the exact number of decimals; other characters are ignored. An empty pattern means
// the general form: at most 15 significant digits, no trailing zeros.
struct TPattern {
    bool General = true;
    int IntDigits = 0;
    int Decimals = 0;
};

TPattern ParsePattern(std::string_view Format);

// Appends Value written by Pattern with the given decimal separator. The value is rounded to
// the last decimal shown from its 15-significant-digit decimal form, halves away from zero, so
// 0.0625 in "0.000" gives 0.063 whatever the binary representation holds.
void AppendFloat(std::string& Out, const TPattern& Pattern, double Value, std::string_view DecimalSep);

// FormatFloat("00.00", 5) gives "05.00" with the current DecimalSeparator.
std::string FormatFloat(std::string_view Format, double Value);

}  // namespace NumberFormat
