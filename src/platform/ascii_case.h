#pragma once
// The case of the letters a..z and A..Z: the only letters whose case the
// program changes (a code page 437 letter keeps its case, whatever the C
// locale would say).

#include <cstdint>

namespace selfdoc {

constexpr std::uint8_t AsciiUpper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}
constexpr std::uint8_t AsciiLower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
}
constexpr char AsciiUpper(char c) { return static_cast<char>(AsciiUpper(static_cast<std::uint8_t>(c))); }
constexpr char AsciiLower(char c) { return static_cast<char>(AsciiLower(static_cast<std::uint8_t>(c))); }

}  // namespace selfdoc
