/*
 * Converts UTF-8 to Windows-1251, one output byte per decoded character. FromUtf8 decodes and
 * checks each sequence, then hands the code point to ToByte, which picks the byte by range or from
 * the UpperHalf table. Malformed input and characters without a byte both end as '?', so the
 * conversion has no failure result.
 */
#include "model/Win1251Text.h"

#include <cstdint>

namespace Win1251Text {
namespace {

struct TMapping {
    std::uint16_t CodePoint;
    std::uint8_t Byte;
};

// The code points of bytes 0x80..0xBF, sorted; 0xC0..0xFF are U+0410..U+044F in order.
constexpr TMapping UpperHalf[] = {
    {0x00A0, 0xA0},
    {0x00A4, 0xA4},
    {0x00A6, 0xA6},
    {0x00A7, 0xA7},
    {0x00A9, 0xA9},
    {0x00AB, 0xAB},
    {0x00AC, 0xAC},
    {0x00AD, 0xAD},
    {0x00AE, 0xAE},
    {0x00B0, 0xB0},
    {0x00B1, 0xB1},
    {0x00B5, 0xB5},
    {0x00B6, 0xB6},
    {0x00B7, 0xB7},
    {0x00BB, 0xBB},
    {0x0401, 0xA8},
    {0x0402, 0x80},
    {0x0403, 0x81},
    {0x0404, 0xAA},
    {0x0405, 0xBD},
    {0x0406, 0xB2},
    {0x0407, 0xAF},
    {0x0408, 0xA3},
    {0x0409, 0x8A},
    {0x040A, 0x8C},
    {0x040B, 0x8E},
    {0x040C, 0x8D},
    {0x040E, 0xA1},
    {0x040F, 0x8F},
    {0x0451, 0xB8},
    {0x0452, 0x90},
    {0x0453, 0x83},
    {0x0454, 0xBA},
    {0x0455, 0xBE},
    {0x0456, 0xB3},
    {0x0457, 0xBF},
    {0x0458, 0xBC},
    {0x0459, 0x9A},
    {0x045A, 0x9C},
    {0x045B, 0x9E},
    {0x045C, 0x9D},
    {0x045E, 0xA2},
    {0x045F, 0x9F},
    {0x0490, 0xA5},
    {0x0491, 0xB4},
    {0x2013, 0x96},
    {0x2014, 0x97},
    {0x2018, 0x91},
    {0x2019, 0x92},
    {0x201A, 0x82},
    {0x201C, 0x93},
    {0x201D, 0x94},
    {0x201E, 0x84},
    {0x2020, 0x86},
    {0x2021, 0x87},
    {0x2022, 0x95},
    {0x2026, 0x85},
    {0x2030, 0x89},
    {0x2039, 0x8B},
    {0x203A, 0x9B},
    {0x20AC, 0x88},
    {0x2116, 0xB9},
    {0x2122, 0x99},
};

char ToByte(std::uint32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<char>(codePoint);
    // The letters lie in the same order in both sets, so an offset is enough: U+0416 gives 0xC0 +
    // 6 = 0xC6.
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return static_cast<char>(0xC0 + (codePoint - 0x0410));
    for (const TMapping& m : UpperHalf)
        if (m.CodePoint == codePoint)
            return static_cast<char>(m.Byte);
    return '?';
}

}  // namespace

std::string FromUtf8(std::string_view Text)
{
    std::string out;
    // Each output byte uses up at least one input byte, so this reservation is never outgrown.
    out.reserve(Text.size());
    auto s = reinterpret_cast<const unsigned char*>(Text.data());
    size_t n = Text.size();
    for (size_t i = 0; i < n;) {
        unsigned char lead = s[i];
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a sequence.
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        std::uint32_t codePoint = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
        // Must come before the loop: it keeps a sequence cut off by the end of the text from being
        // read past it.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = s[i + static_cast<size_t>(k)];
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Overlong forms are malformed too.
        constexpr std::uint32_t Minimum[] = {0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is refused.
        if (valid && codePoint < Minimum[extra])
            valid = false;
        if (!valid) {
            out += '?';
            // Only the lead byte is skipped, so a good character behind it survives: E2 41 gives
            // "?A".
            ++i;
            continue;
        }
        out += ToByte(codePoint);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace Win1251Text
