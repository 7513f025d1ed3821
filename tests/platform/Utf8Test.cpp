/*
 * Checks how UTF-8 text is split into sequences and decoded, from a table of well-formed and
 * broken strings. SequenceLength looks at the shape alone, while NextCodePoint also judges the
 * value and moves the position on, even past bad input, so that a caller's loop cannot stall.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, SequencesAndCodePoints)
{
    // A broken shape has length 0 and is skipped by one byte; a complete sequence with a forbidden
    // value, such as the overlong C0 80, is skipped whole. Literals are split before "A" because a
    // hex escape would swallow it as another digit.
    struct Case {
        const char* label;
        std::string text;
        std::size_t pos;
        std::size_t length;  // SequenceLength
        bool valid;          // NextCodePoint
        std::size_t next;    // Pos after NextCodePoint
        char32_t codePoint;  // when valid
    } cases[] = {
        {"ASCII", "A", 0, 1, true, 1, U'A'},
        {"two bytes", "\xD0\x90", 0, 2, true, 2, U'\u0410'},
        {"three bytes", "\xE2\x82\xAC", 0, 3, true, 3, U'\u20AC'},
        {"four bytes", "\xF0\x9F\x98\x80", 0, 4, true, 4, U'\U0001F600'},
        {"after another", "A\xD1\x8F", 1, 2, true, 3, U'\u044F'},
        {"stray continuation", "\x80" "A", 0, 0, false, 1, 0},
        {"no lead of five bytes", "\xF8\x80\x80\x80\x80", 0, 0, false, 1, 0},
        {"0xFF", "\xFF", 0, 0, false, 1, 0},
        {"cut short", "\xE2\x82", 0, 0, false, 1, 0},
        {"broken off", "\xD0" "A", 0, 0, false, 1, 0},
        {"overlong", "\xC0\x80", 0, 2, false, 2, 0},
        {"overlong of three", "\xE0\x80\xAF", 0, 3, false, 3, 0},
        {"surrogate", "\xED\xA0\x80", 0, 3, false, 3, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 4, false, 4, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::SequenceLength(c.text, c.pos), c.length) << c.label;
        std::size_t pos = c.pos;
        char32_t cp = 0;
        EXPECT_EQ(Utf8::NextCodePoint(c.text, pos, cp), c.valid) << c.label;
        EXPECT_EQ(pos, c.next) << c.label;
        if (c.valid) {
            EXPECT_EQ(cp, c.codePoint) << c.label;
        }
    }
}

TEST(Utf8, ContinuationBytes)
{
    EXPECT_TRUE(Utf8::IsContinuation('\x80'));
    EXPECT_TRUE(Utf8::IsContinuation('\xBF'));
    EXPECT_FALSE(Utf8::IsContinuation('\x7F'));
    EXPECT_FALSE(Utf8::IsContinuation('\xC0'));
}

}  // namespace
