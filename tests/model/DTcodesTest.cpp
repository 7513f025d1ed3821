// The trouble-code table and its two lookups.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/DTcodes.h"

namespace {

using DTcodes::DTCodeTable;

// The codes in table order; the rows 19 to 26 interleave two groups.
const char* const Codes[DTcodes::DTCodeCount] = {
    "0102", "0103", "0115", "0117", "0118", "0122", "0123", "0130", "0131", "0132", "0134", "0135", "0171",
    "0172", "0201", "0202", "0203", "0204", "0261", "0264", "0267", "0270", "0262", "0265", "0268", "0271",
    "0325", "0327", "0328", "0335", "0336", "0340", "0443", "0444", "0445", "0480", "0500", "0501", "0503",
    "0505", "0506", "0507", "0560", "0562", "0563", "0601", "0603", "0604", "0607", "1102", "1115", "1140",
    "1171", "1172", "1410", "1425", "1426", "1500", "1501", "1502", "1509", "1513", "1514", "1541", "1570",
    "1600", "1602", "1603", "1612", "1620", "1621", "1622", "1689"};

// 100000 + 10 x the code, but where a group shares the topic of its first code.
int ExpectedContext(const std::string& code)
{
    // Each group takes the topic of its first code: 0202 to 0204 that of 0201 (100000 + 10 x 201 =
    // 102010), 0264, 0267 and 0270 that of 0261, and 0265, 0268 and 0271 that of 0262.
    const std::map<std::string, int> shared = {
        {"0202", 102010}, {"0203", 102010}, {"0204", 102010}, {"0264", 102610}, {"0267", 102610},
        {"0270", 102610}, {"0265", 102620}, {"0268", 102620}, {"0271", 102620}};
    auto found = shared.find(code);
    // stoi reads in base ten despite the leading zero, so "0102" is 102 and gives 101020.
    return found != shared.end() ? found->second : 100000 + 10 * std::stoi(code);
}

TEST(DTcodesTest, TheSeventyThreeCodesWithTheirHelpContexts)
{
    std::set<std::string> seen;
    for (int i = 0; i < DTcodes::DTCodeCount; ++i) {
        const auto& row = DTCodeTable[i];
        std::string code(row.Code);
        EXPECT_EQ(code, Codes[i]) << "row " << i + 1;
        // Digits alone are expected, as stoi in ExpectedContext would stop at a letter and return
        // the shorter number before it.
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        // insert reports false for a code already seen, so a doubled row fails here.
        EXPECT_TRUE(seen.insert(code).second) << code;
        EXPECT_EQ(row.HelpContext, ExpectedContext(code)) << code;
        EXPECT_FALSE(row.Description.empty()) << code;
        // Both lookups must lead back to the row the code was taken from, which they can do for
        // every row because the codes are unique.
        EXPECT_EQ(DTcodes::DTCHelpContext(code), row.HelpContext);
        EXPECT_EQ(DTcodes::DTCDescription(code), row.Description);
    }
}

TEST(DTcodesTest, Lookups)
{
    EXPECT_EQ(DTcodes::DTCDescription("0102"), "Низкий уровень сигнала датчика массового расхода воздуха");
    EXPECT_EQ(DTcodes::DTCHelpContext("0102"), 101020);
    EXPECT_EQ(DTcodes::DTCDescription("0203"), "Обрыв цепи управления форсункой 3-го цилиндра");
    // The description is the code's own, but the context is the one shared with 0201.
    EXPECT_EQ(DTcodes::DTCHelpContext("0203"), 102010);
    EXPECT_EQ(DTcodes::DTCHelpContext("0270"), 102610);
    EXPECT_EQ(DTcodes::DTCHelpContext("0271"), 102620);
    EXPECT_EQ(DTcodes::DTCHelpContext("1689"), 116890);
    EXPECT_EQ(DTcodes::DTCDescription("1689"), "Ошибочные значения кодов в памяти ошибок контроллера");
}

TEST(DTcodesTest, SharedDescriptionsKeepTheirOwnContexts)
{
    // The first element names the pair type, from which the loop's list type is deduced; the other
    // braces follow it. Equal texts must not merge the topics: 0445 has 104450 and 1425 has
    // 114250.
    for (auto [a, b] : {std::pair{"0445", "1425"}, {"1500", "1541"}, {"1603", "1622"}}) {
        EXPECT_EQ(DTcodes::DTCDescription(a), DTcodes::DTCDescription(b));
        EXPECT_NE(DTcodes::DTCHelpContext(a), DTcodes::DTCHelpContext(b));
    }
    EXPECT_EQ(DTcodes::DTCHelpContext("1425"), 114250);
}

TEST(DTcodesTest, UnknownCodes)
{
    // A lookup needs the exact four characters: a leading P, a dropped zero or a trailing space
    // already makes the code unknown, and an empty string is treated the same way. Context 0
    // stands for no topic.
    for (const char* code : {"0000", "01A0", "P0102", "102", "0102 ", "", "1"}) {
        EXPECT_EQ(DTcodes::DTCDescription(code), "Неизвестный код ошибки") << code;
        EXPECT_EQ(DTcodes::DTCHelpContext(code), 0) << code;
    }
}

}  // namespace
