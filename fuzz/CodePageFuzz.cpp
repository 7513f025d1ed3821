// The code-page converters over any text. Each keeps the text's length in bytes of its own code
// page, and a round trip gives back every character where the mapping is one to one:
// - the ECU code page and Windows-1251: ASCII and the 66 Cyrillic letters, in either direction;
// - Windows-1251 to UTF-8 and back: every byte;
// - UTF-8 to Windows-1251 and back: the whole text, unless a character had to become '?'.
//
// Input: the text, read as each converter's input in turn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/Decode.h"
#include "platform/Win1251.h"

namespace {

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

// ECU bytes of the characters that both tables carry: ASCII, А-п, р-я, Ё, ё.
bool OneToOneECU(unsigned char c) { return c < 0xB0 || (c >= 0xE0 && c <= 0xF1); }
// The same characters in Windows-1251: ASCII, А-я, Ё, ё.
bool OneToOneWin(unsigned char c) { return c < 0x80 || c >= 0xC0 || c == 0xA8 || c == 0xB8; }

using TConverter = std::string (*)(const std::string&);

// There and back, byte for byte: the characters of the one-to-one part come back as they were.
void RoundTrip(const std::string& text, TConverter there, TConverter back, bool (*oneToOne)(unsigned char))
{
    const std::string away = there(text);
    const std::string home = back(away);
    Require(away.size() == text.size() && home.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (oneToOne(static_cast<unsigned char>(text[i])))
            Require(home[i] == text[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    RoundTrip(text, Decode::ECUTextToWin, Decode::WinTextToECU, OneToOneECU);
    RoundTrip(text, Decode::WinTextToECU, Decode::ECUTextToWin, OneToOneWin);

    Require(Win1251::FromUtf8(Win1251::ToUtf8(text)) == text);

    const std::string fromUtf8 = Win1251::FromUtf8(text);
    Require(fromUtf8.size() <= text.size());
    if (std::count(fromUtf8.begin(), fromUtf8.end(), '?') == std::count(text.begin(), text.end(), '?'))
        Require(Win1251::ToUtf8(fromUtf8) == text);
    return 0;
}
