/*
 * Translates text between the ECU's code page and Windows-1251 by looking up each byte in a
 * 256-entry table. Two constexpr functions build the tables, one for each direction, and Convert
 * applies either of them. One byte always gives one byte, so lengths and positions in the text are
 * kept.
 */
#include "link/Decode.h"

namespace Decode {
namespace {

constexpr TCodeTable MakeECUToWin()
{
    TCodeTable t{};
    for (unsigned i = 0; i < 0x80; ++i)
        t[i] = static_cast<std::uint8_t>(i);
    for (unsigned i = 0x80; i <= 0xAF; ++i)  // А..Я, а..п
        t[i] = static_cast<std::uint8_t>(i - 0x80 + 0xC0);
    for (unsigned i = 0xB0; i <= 0xDF; ++i)  // frame pieces
        t[i] = '+';
    // Overwrites entries the loop above set to '+', as do the next two lines, so they must follow
    // it: 0xB0 ends as '#', 0xB4 stays '+'.
    for (unsigned i : {0xB0u, 0xB1u, 0xB2u, 0xDBu, 0xDCu, 0xDDu, 0xDEu, 0xDFu})  // shades, blocks
        t[i] = '#';
    t[0xB3] = t[0xBA] = 0xA6;  // vertical lines: broken bar
    t[0xC4] = t[0xCD] = '-';   // horizontal lines
    // The lower-case letters resume here after the frame pieces: 0xAF gave 0xEF, and 0xE0 goes on
    // with 0xF0.
    for (unsigned i = 0xE0; i <= 0xEF; ++i)  // р..я
        t[i] = static_cast<std::uint8_t>(i - 0xE0 + 0xF0);
    t[0xF0] = 0xA8;  // Ё
    t[0xF1] = 0xB8;  // ё
    t[0xF2] = 0xAB;  // «
    t[0xF3] = 0xBB;  // »
    t[0xF4] = 0x93;  // “
    t[0xF5] = 0x94;  // ”
    t[0xF6] = '/';
    t[0xF7] = '~';
    t[0xF8] = t[0xF9] = t[0xFA] = 0xB0;  // degree sign
    for (unsigned i = 0xFB; i <= 0xFE; ++i)
        t[i] = static_cast<std::uint8_t>(i);
    t[0xFF] = ' ';
    return t;
}

// Starts from a plain copy below 0xC0 and then replaces three signs. The others keep their value,
// so 0xAB does not return to 0xF2.
constexpr TCodeTable MakeWinToECU()
{
    TCodeTable t{};
    for (unsigned i = 0; i < 0xC0; ++i)
        t[i] = static_cast<std::uint8_t>(i);
    t[0xA6] = '|';
    t[0xA8] = 0xF0;
    t[0xB8] = 0xF1;
    for (unsigned i = 0xC0; i <= 0xEF; ++i)
        t[i] = static_cast<std::uint8_t>(i - 0xC0 + 0x80);
    for (unsigned i = 0xF0; i <= 0xFF; ++i)
        t[i] = static_cast<std::uint8_t>(i - 0xF0 + 0xE0);
    return t;
}

std::string Convert(const std::string& text, const TCodeTable& table)
{
    std::string out(text.size(), '\0');
    // The cast to unsigned matters: where char is signed, a byte from 0x80 up would give a bad
    // index.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(table[static_cast<std::uint8_t>(text[i])]);
    return out;
}

}  // namespace

const TCodeTable ECUToWinTable = MakeECUToWin();
const TCodeTable WinToECUTable = MakeWinToECU();

std::string ECUTextToWin(const std::string& Text) { return Convert(Text, ECUToWinTable); }
std::string WinTextToECU(const std::string& Text) { return Convert(Text, WinToECUTable); }

}  // namespace Decode
