#pragma once
// UTF-8 read leniently: a byte sequence that is not UTF-8 (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value past
// U+10FFFF) reads as U+FFFD, one for each maximal bad run, as Unicode
// recommends, and the text goes on after it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCodePoint {
  char32_t ch;
  std::size_t length;  // bytes taken, at least 1
};

// The code point that begins at text[at] (at < text.size()).
DecodedCodePoint DecodeUtf8At(std::string_view text, std::size_t at);

bool IsValidUtf8(std::string_view text);
// text with every bad sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// Appends c in UTF-8 (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendCodePoint(std::string& out, char32_t c);

}  // namespace selfdoc
