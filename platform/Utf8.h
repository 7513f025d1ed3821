#pragma once
// Walking UTF-8 text: where a character ends, and what it stands for.
#include <cstddef>
#include <string_view>

namespace Utf8 {

// A byte of the form 10xxxxxx, which only continues a sequence.
constexpr bool IsContinuation(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

// Length of the sequence at Text[Pos] as its lead byte gives it (1 to 4) when all its
// continuation bytes follow; 0 when that byte cannot lead one (a continuation byte, 0xF8 and
// above) or the sequence is cut short or broken off by another byte. Overlong forms,
// surrogates and values past U+10FFFF are sequences here: NextCodePoint refuses them.
std::size_t SequenceLength(std::string_view Text, std::size_t Pos);

// Decodes the sequence at Text[Pos] and moves Pos past it. False for a malformed one: Pos then
// moves by one byte, or past a whole sequence that is overlong, a surrogate or past U+10FFFF.
bool NextCodePoint(std::string_view Text, std::size_t& Pos, char32_t& CodePoint);

}  // namespace Utf8
