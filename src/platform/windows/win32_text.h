#pragma once
// Names and text between the program's UTF-8 and the UTF-16 of the Win32
// API. Invalid input becomes U+FFFD, never a cut name.

#include <string>
#include <string_view>

namespace selfdoc {

std::wstring Utf16Of(std::string_view utf8);
std::string Utf8Of(std::wstring_view utf16);
// Whatever the last failed Win32 call left, in words.
std::string LastErrorText();

}  // namespace selfdoc
