#pragma once
// The search's comparison: a pattern whose letters a..z are capitals, looked
// for in a line with its letters a..z made capital; every other character
// matches only itself.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/ascii_case.h"

namespace selfdoc {

constexpr unsigned FoldedChar(char c) { return AsciiUpper(static_cast<std::uint8_t>(c)); }

// Position (from 1) of the leftmost occurrence of pattern in line without
// regard to the case of a..z; 0 when there is none. pattern holds no small
// letters a..z; an empty pattern matches nothing. The line is not folded as
// a whole: the places of the pattern's first character (in either case) are
// found with memchr, and only there is the rest compared, which in a miss is
// almost nowhere.
inline std::size_t FindFolded(std::string_view pattern, std::string_view line) {
  if (pattern.empty() || pattern.size() > line.size()) return 0;
  const char upper = pattern[0];
  const char lower = AsciiLower(upper);
  const char* const begin = line.data();
  const char* const last = begin + (line.size() - pattern.size());  // the last place a match can begin
  // The next place at or after from where the first character stands, or null.
  const auto next = [last](const char* from, char c) {
    return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(last - from) + 1));
  };
  const char* nextUpper = next(begin, upper);
  const char* nextLower = lower == upper ? nullptr : next(begin, lower);
  while (nextUpper != nullptr || nextLower != nullptr) {
    const char* at = nextUpper == nullptr ? nextLower : nextLower == nullptr ? nextUpper : std::min(nextUpper, nextLower);
    std::size_t k = 1;
    while (k < pattern.size() && FoldedChar(at[k]) == static_cast<unsigned char>(pattern[k])) ++k;
    if (k == pattern.size()) return static_cast<std::size_t>(at - begin) + 1;
    if (at == last) break;
    if (at == nextUpper) nextUpper = next(at + 1, upper);
    if (at == nextLower) nextLower = next(at + 1, lower);
  }
  return 0;
}

// The leftmost match that starts at index from (from 0) or later: its
// position from 1, 0 when there is none.
inline std::size_t FindFoldedFrom(std::string_view pattern, std::string_view line, std::size_t from) {
  if (from >= line.size()) return 0;
  const std::size_t pos = FindFolded(pattern, line.substr(from));
  return pos == 0 ? 0 : pos + from;
}

// The rightmost match that starts at an index (from 0) in first..limit - 1:
// its position from 1, 0 when there is none.
inline std::size_t FindFoldedLastIn(std::string_view pattern, std::string_view line, std::size_t first, std::size_t limit) {
  std::size_t last = 0;
  for (std::size_t pos = FindFoldedFrom(pattern, line, first); pos != 0 && pos - 1 < limit;
       pos = FindFoldedFrom(pattern, line, pos)) {
    last = pos;
  }
  return last;
}

}  // namespace selfdoc
