#include "platform/Utf8.h"

#include <cstdint>

namespace Utf8 {

std::size_t SequenceLength(std::string_view Text, std::size_t Pos)
{
    if (Pos >= Text.size())
        return 0;
    const auto lead = static_cast<std::uint8_t>(Text[Pos]);
    const std::size_t length = lead < 0x80 ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || Text.size() - Pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!IsContinuation(Text[Pos + i]))
            return 0;
    return length;
}

bool NextCodePoint(std::string_view Text, std::size_t& Pos, char32_t& CodePoint)
{
    const std::size_t length = SequenceLength(Text, Pos);
    if (length == 0) {
        ++Pos;
        return false;
    }
    static constexpr std::uint8_t LeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t cp = static_cast<std::uint8_t>(Text[Pos]) & LeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<std::uint8_t>(Text[Pos + i]) & 0x3F);
    Pos += length;
    CodePoint = cp;
    return cp >= Least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace Utf8
