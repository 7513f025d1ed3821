/*
 * Checks the conversion between Windows-1251 and UTF-8 in both directions, including input that
 * has no counterpart.
 */
#include <gtest/gtest.h>

#include "platform/Win1251.h"

namespace {

TEST(Win1251, LettersAndSignsConvertBothWays)
{
    const struct {
        const char* Win;
        const char* Utf8;
    } cases[] = {
        {"Hello", "Hello"},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\xAB\xBB\xB0\xB9\x88\x96", "«»°№€–"},
        {"\xA6", "¦"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Win1251::ToUtf8(c.Win), c.Utf8);
        EXPECT_EQ(Win1251::FromUtf8(c.Utf8), c.Win);
    }
}

// Holds only if each byte, even one without a character in the code page, gets a UTF-8 form of its
// own.
TEST(Win1251, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Win1251::FromUtf8(Win1251::ToUtf8(all)), all);
}

// One bad or unmappable sequence gives one mark, however many bytes it has. A zero byte is
// ordinary text and does not end the string.
TEST(Win1251, UnmappableAndMalformedInputBecomesQuestionMarks)
{
    EXPECT_EQ(Win1251::FromUtf8("a中b"), "a?b");
    EXPECT_EQ(Win1251::FromUtf8("😀"), "?");
    EXPECT_EQ(Win1251::FromUtf8("x\xD0"), "x?");          // cut short at the end
    EXPECT_EQ(Win1251::FromUtf8("\xC0\xAF"), "?");         // an overlong "/"
    EXPECT_EQ(Win1251::FromUtf8("\xED\xA0\x80"), "?");     // a surrogate
    EXPECT_EQ(Win1251::FromUtf8(std::string("\0", 1)), std::string("\0", 1));
}

}  // namespace
