/*
 * Checks how numbers become text: by a pattern of zeros, by the general form of an empty pattern,
 * and with a decimal separator that can be changed. The table is run once with a point and once
 * with a comma, and single tests cover a separator of several bytes, infinities and NaN,
 * appending, and the reading of the locale. The separators are globals of NumberFormat, so the
 * fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/NumberFormat.h"

namespace {

struct TFormatCase {
    const char* Pattern;
    double Value;
    const char* Text;  // with "." as the decimal separator
};

// Zeros before the point are the least number of digits, without the sign: "00.00" turns -4.5 into
// -04.50 but leaves 215 its three digits. Zeros after it are exact. The double 2.675 lies slightly
// below that number and would round to 2.67 by its binary value; 2.68 is expected, because the
// short decimal form is what gets rounded.
const TFormatCase FormatCases[] = {
    {"00.00", 5, "05.00"},
    {"00.00", -40, "-40.00"},
    {"00.00", 4.5, "04.50"},
    {"00.00", -4.5, "-04.50"},
    {"00.00", 215, "215.00"},
    {"0.000", 0.5, "0.500"},
    {"0.000", 1.1328125, "1.133"},
    {"0.000", 0.01953 * 16, "0.312"},
    {"0.000", 0.01953 * 128, "2.500"},
    {"0.00", 255 * 0.05 + 5.2, "17.95"},
    {"0.00", (0 - 128) * 0.04902, "-6.27"},
    {"0.0000", 10 / 256.0, "0.0391"},
    {"0.0000", -128 / 256.0, "-0.5000"},
    {"0", 10200, "10200"},
    {"000", 50, "050"},
    {"000", 800, "800"},
    {"0", 1e20, "100000000000000000000"},
    {"0.00", 0, "0.00"},
    // Halves round away from zero, judged on the decimal form, not on the binary one.
    {"0.000", 0.0625, "0.063"},
    {"0.00", 0.625, "0.63"},
    {"0.000", -0.015625, "-0.016"},
    {"0.00", 2.675, "2.68"},
    {"0.00", 1.005, "1.01"},
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"000", 1234.5, "1235"},
    // Carries and values that round to zero, which has no sign.
    {"0.000", 9.9996, "10.000"},
    {"0.000", 0.0005, "0.001"},
    {"0.000", 0.0004, "0.000"},
    {"0.000", -0.0004, "0.000"},
    {"0", -0.4, "0"},
    // The general form of an empty pattern: at most 15 significant digits, no trailing zeros.
    {"", 128, "128"},
    {"", 16, "16"},
    {"", 0.5, "0.5"},
    {"", 1, "1"},
    {"", 0, "0"},
    {"", -0.0, "0"},
    {"", -2.5, "-2.5"},
    {"", 511.9921875, "511.9921875"},
    {"", 0.1 + 0.2, "0.3"},
    {"", 1.0 / 3, "0.333333333333333"},
    {"", 0.00001, "0.00001"},
    {"", 1.5e-7, "1.5E-7"},
    {"", 1e20, "1E20"},
    {"", 123456789012345, "123456789012345"},
};

// Only a point is changed, so the exponent in a text such as 1.5E-7 is left alone.
std::string WithComma(std::string text)
{
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

class NumberFormatTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        NumberFormat::DecimalSeparator = ".";
        NumberFormat::ThousandSeparator = "";
    }
};

TEST_F(NumberFormatTest, PatternsWithPointAndComma)
{
    for (const TFormatCase& c : FormatCases) {
        NumberFormat::DecimalSeparator = ".";
        EXPECT_EQ(NumberFormat::FormatFloat(c.Pattern, c.Value), c.Text) << c.Pattern << " " << c.Value;
        // The separator is changed between two calls with the same arguments, so it must be read
        // anew on each call.
        NumberFormat::DecimalSeparator = ",";
        EXPECT_EQ(NumberFormat::FormatFloat(c.Pattern, c.Value), WithComma(c.Text)) << c.Pattern << " " << c.Value;
    }
}

TEST_F(NumberFormatTest, SeparatorOfSeveralBytes)
{
    // This character takes two bytes in UTF-8, so the separator has to be handled as a string and
    // not as one char.
    NumberFormat::DecimalSeparator = "\u066B";
    EXPECT_EQ(NumberFormat::FormatFloat("0.00", 7.35), "7\u066B35");
}

TEST_F(NumberFormatTest, NonFiniteValues)
{
    // The pattern has no say here: such values are given as words, with the sign kept for negative
    // infinity.
    EXPECT_EQ(NumberFormat::FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(NumberFormat::FormatFloat("", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(NumberFormat::FormatFloat("0", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST_F(NumberFormatTest, AppendUsesTheGivenSeparator)
{
    std::string out = "x";
    // The global separator is still a point here, so the semicolon shows that the argument wins.
    // The half in 1.25 rounds up to 1.3, and the text goes after what the string already holds.
    NumberFormat::AppendFloat(out, NumberFormat::ParsePattern("0.0"), 1.25, ";");
    EXPECT_EQ(out, "x1;3");
}

TEST_F(NumberFormatTest, InitializeReadsTheLocaleWithoutChangingTheProcessLocale)
{
    // A null second argument only asks for the current locale. The answer is copied, because a
    // later setlocale call may overwrite the storage behind it.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* saved = std::getenv("LC_ALL");
    // Copied before setenv, which may invalidate the pointer; after that the pointer serves only
    // to tell whether the variable was set at all.
    std::string savedValue = saved ? saved : "";
    // LC_ALL takes precedence over LC_NUMERIC and LANG, so this one variable decides the result.
    setenv("LC_ALL", "C", 1);
    // A wrong value to start from, so that the point below can only come from Initialize.
    NumberFormat::DecimalSeparator = ",";
    NumberFormat::Initialize();
    EXPECT_EQ(NumberFormat::DecimalSeparator, ".");
    EXPECT_EQ(NumberFormat::ThousandSeparator, "");
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
