#pragma once
// How Windows writes a program's exit code. An ordinary exit code is a small
// number, shown in decimal; a code with the status bits set (a crash, Ctrl+C:
// 0xC000013A) is an NTSTATUS, which Windows and its documentation write in
// hex.

#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

// "0xC000013A" for a status code; empty for an exit code shown in decimal.
std::string StatusCodeText(std::uint32_t code);

// A status's short name from the system's message for it: the title in
// braces that such messages start with ("{Application Exit by CTRL+C}
// The application terminated..."), else its first sentence; empty where the
// system has no message, or its message is not in plain ASCII (the pause
// line shows code page 437).
std::string StatusNameOf(std::string_view systemMessage);

}  // namespace selfdoc
