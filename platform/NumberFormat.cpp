/*
 * Writes doubles as text, either by a display pattern or in a general form. Both forms start from
 * the same 15 decimal digits made by ToDecimal, and rounding and layout then work on those
 * characters, not on the binary value. AppendFloat deals with NaN and infinities first, because
 * the digit code expects a finite value. Initialize fills the shared separators from the locale;
 * FormatFloat reads DecimalSeparator at each call, while AppendFloat takes its separator from the
 * caller.
 */
#include "platform/NumberFormat.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

#include "platform/Utf8.h"

namespace NumberFormat {

std::string DecimalSeparator = ".";
std::string ThousandSeparator;

namespace {

constexpr int SignificantDigits = 15;

// The value as 15 significant decimal digits: value = 0.D1D2...D15 * 10^(Exponent + 1).
struct TDecimal {
    char Digits[SignificantDigits];
    int Exponent = 0;
    bool Negative = false;
};

TDecimal ToDecimal(double value)
{
    // to_chars is independent of the C locale, which the window toolkit may have changed.
    char text[40];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                SignificantDigits - 1);
    const char* p = text;
    TDecimal d;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    int count = 0;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.' && count < SignificantDigits)
            d.Digits[count++] = *p;
    while (count < SignificantDigits)
        d.Digits[count++] = '0';
    int exponent = 0;
    // from_chars refuses a leading plus sign, so the '+' of "e+03" is stepped over; a minus is
    // left for it to read.
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
    d.Exponent = exponent;
    return d;
}

bool AppendNonFinite(std::string& out, double value)
{
    if (std::isnan(value))
        out += "NAN";
    else if (std::isinf(value))
        out += value < 0 ? "-INF" : "INF";
    else
        return false;
    return true;
}

void AppendFixed(std::string& out, double value, int intDigits, int decimals, std::string_view sep)
{
    TDecimal d = ToDecimal(value);
    // kept: the leading digits down to the last decimal shown.
    int kept = d.Exponent + 1 + decimals;
    char digits[SignificantDigits + 1];
    int exponent = d.Exponent;
    // The first digit lies more than one place below the last decimal shown, so it cannot round
    // up: 0.004 in "0.0" has kept = -1 and prints as zero.
    if (kept < 0) {
        kept = 0;
    } else if (kept < SignificantDigits) {
        std::memcpy(digits, d.Digits, static_cast<size_t>(kept));
        // Half rounds up in magnitude, the sign being kept apart. With kept = 0 a carry still
        // works: 0.5 in "0" becomes the single digit 1 with exponent 0.
        if (d.Digits[kept] >= '5') {
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                // All kept digits were nines: 9.996 in "0.00" turns 999 into 1000, and the
                // exponent grows by one to give 10.00.
                std::memmove(digits + 1, digits, static_cast<size_t>(kept));
                digits[0] = '1';
                ++kept;
                ++exponent;
            }
        }
    } else {
        std::memcpy(digits, d.Digits, SignificantDigits);
    }
    int available = kept < SignificantDigits ? kept : SignificantDigits;
    // Places beyond the stored digits read as '0', which also keeps the unset part of the array
    // from being read.
    auto digitAt = [&](int i) { return i < available ? digits[i] : '0'; };

    // Checked after rounding, so that -0.004 in "0.00" gives "0.00" without a minus.
    bool zero = true;
    for (int i = 0; i < available; ++i)
        if (digits[i] != '0')
            zero = false;
    if (d.Negative && !zero)
        out += '-';

    // Integer part: the digits standing at 10^0 and above, without leading zeros.
    int integerCount = exponent >= 0 ? exponent + 1 : 0;
    int first = 0;
    while (first < integerCount && digitAt(first) == '0')
        ++first;
    // Without a '0' before the point, ".00" writes 0.5 as ".50"; a pattern without decimals still
    // gets one digit, so the text is never empty.
    int minimum = intDigits > 0 ? intDigits : (decimals == 0 ? 1 : 0);
    for (int i = integerCount - first; i < minimum; ++i)
        out += '0';
    for (int i = first; i < integerCount; ++i)
        out += digitAt(i);

    if (decimals > 0) {
        out += sep;
        // Decimal j (0-based) stands at 10^-(j+1), which is digit index exponent + 1 + j.
        for (int j = 0; j < decimals; ++j) {
            int i = exponent + 1 + j;
            out += i < 0 ? '0' : digitAt(i);
        }
    }
}

void AppendGeneral(std::string& out, double value, std::string_view sep)
{
    TDecimal d = ToDecimal(value);
    int count = SignificantDigits;
    while (count > 0 && d.Digits[count - 1] == '0')
        --count;
    // All digits were zeros, so the value is zero; a negative zero loses its sign here.
    if (count == 0) {
        out += '0';
        return;
    }
    if (d.Negative)
        out += '-';
    int e = d.Exponent;
    // 1E15 and 1E-6 take the exponent form, while 0.00001 (e = -5) is still written out.
    if (e >= SignificantDigits || e < -5) {
        out += d.Digits[0];
        if (count > 1) {
            out += sep;
            out.append(d.Digits + 1, static_cast<size_t>(count - 1));
        }
        out += 'E';
        char text[8];
        auto result = std::to_chars(text, text + sizeof text, e);
        out.append(text, result.ptr);
    } else if (e >= 0) {
        // Zeros trimmed from the end are put back up to the units: 1200 has count 2 and e 3.
        for (int i = 0; i <= e; ++i)
            out += i < count ? d.Digits[i] : '0';
        if (count > e + 1) {
            out += sep;
            out.append(d.Digits + e + 1, static_cast<size_t>(count - e - 1));
        }
    } else {
        out += '0';
        out += sep;
        out.append(static_cast<size_t>(-e - 1), '0');
        out.append(d.Digits, static_cast<size_t>(count));
    }
}

bool IsValidUtf8(std::string_view text)
{
    // A length of 0 marks a malformed sequence and must end the loop, as pos would no longer
    // advance.
    for (std::size_t pos = 0, length; pos < text.size(); pos += length)
        if ((length = Utf8::SequenceLength(text, pos)) == 0)
            return false;
    return true;
}

}  // namespace

void Initialize()
{
    DecimalSeparator = ".";
    ThousandSeparator = "";
    // A locale object of our own: setlocale() would change how every printf of the process
    // writes numbers.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return;
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char* thousands = nl_langinfo_l(THOUSEP, locale);
    // An empty decimal separator is refused, as it would run the integer digits and decimals
    // together; an empty thousands separator is a valid answer.
    if (radix && *radix && IsValidUtf8(radix))
        DecimalSeparator = radix;
    if (thousands && IsValidUtf8(thousands))
        ThousandSeparator = thousands;
    // Comes last because radix and thousands may point into the locale's own data; the strings
    // hold copies by now.
    freelocale(locale);
}

TPattern ParsePattern(std::string_view Format)
{
    TPattern pattern;
    if (Format.empty())
        return pattern;
    // Any non-empty pattern leaves the general form, even one without a '0'. "00.00" gives
    // IntDigits 2 and Decimals 2.
    pattern.General = false;
    bool afterPoint = false;
    for (char c : Format) {
        if (c == '.')
            afterPoint = true;
        else if (c == '0')
            ++(afterPoint ? pattern.Decimals : pattern.IntDigits);
    }
    return pattern;
}

void AppendFloat(std::string& Out, const TPattern& Pattern, double Value, std::string_view DecimalSep)
{
    if (AppendNonFinite(Out, Value))
        return;
    if (Pattern.General)
        AppendGeneral(Out, Value, DecimalSep);
    else
        AppendFixed(Out, Value, Pattern.IntDigits, Pattern.Decimals, DecimalSep);
}

std::string FormatFloat(std::string_view Format, double Value)
{
    std::string text;
    AppendFloat(text, ParsePattern(Format), Value, DecimalSeparator);
    return text;
}

}  // namespace NumberFormat
