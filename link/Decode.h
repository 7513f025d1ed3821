#pragma once
// The ECU's text code page (ASCII below 0x80, the Cyrillic letters of CP866 above) against
// Windows-1251. Both directions work byte for byte on Windows-1251 byte strings.
#include <array>
#include <cstdint>
#include <string>

namespace Decode {

using TCodeTable = std::array<std::uint8_t, 256>;

// ECU byte -> Windows-1251 byte; pseudo-graphics become plain signs.
extern const TCodeTable ECUToWinTable;
// Windows-1251 byte -> ECU byte. Inverse of the other only for ASCII and the 66 letters.
extern const TCodeTable WinToECUTable;

std::string ECUTextToWin(const std::string& Text);
std::string WinTextToECU(const std::string& Text);

}  // namespace Decode
