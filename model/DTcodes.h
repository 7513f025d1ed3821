#pragma once
// The trouble codes the program can name: help topic, four digits, Russian description.
#include <cstdint>
#include <string>
#include <string_view>

namespace DTcodes {

struct TDTCode {
    std::int32_t HelpContext;
    std::string_view Code;  // four digits without a letter in front: "0102"
    std::string_view Description;
};

constexpr int DTCodeCount = 73;

// In the order of the help file's topics; not sorted by code. Fixed data for the whole run.
extern const TDTCode DTCodeTable[DTCodeCount];

// Whole-string, case-sensitive lookups: "0102" finds its row; "102", "P0102" and "" do not.
std::string DTCDescription(std::string_view Code);  // "Неизвестный код ошибки" when unknown
std::int32_t DTCHelpContext(std::string_view Code);  // 0 when unknown

}  // namespace DTcodes
