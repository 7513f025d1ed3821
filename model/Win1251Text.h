#pragma once
// UTF-8 to Windows-1251 for the data-line export file, the one border of this library that
// writes that code page. Kept private to the model; it can give way to platform/Win1251.
#include <string>
#include <string_view>

namespace Win1251Text {

// Characters without a Windows-1251 byte, and malformed UTF-8, become '?'.
std::string FromUtf8(std::string_view Text);

}  // namespace Win1251Text
