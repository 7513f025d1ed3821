#pragma once
// The adapter link: serial port operations, KWP2000 framing and exchange, result texts.
#include <cstdint>
#include <vector>

namespace Comm {

using TBuffer = std::vector<std::uint8_t>;

// Target address of every request and expected source of every answer: 0x10 or 0x11.
extern std::uint8_t ECUAddress;

bool IsAddress11();

// Start values of the unit, set once when the program starts (tests call it in set-up).
void Initialize();

}  // namespace Comm
