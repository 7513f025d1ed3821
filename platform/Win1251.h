#pragma once
// Windows-1251 <-> UTF-8, for the two borders where Windows-1251 text lives (the ECU code page and
// the data-line export file).
#include <string>
#include <string_view>

namespace Win1251 {

// Every one of the 256 bytes has a character (0x98, unassigned, stands for U+0098), so
// FromUtf8(ToUtf8(s)) == s for any s.
std::string ToUtf8(std::string_view win1251);
// Characters outside Windows-1251 and malformed UTF-8 sequences become '?'.
std::string FromUtf8(std::string_view utf8);

}  // namespace Win1251
