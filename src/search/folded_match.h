#pragma once
// The search's comparison: a pattern whose letters a..z are capitals, looked
// for in a line with its letters a..z made capital; every other character
// matches only itself.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/bounded_string.h"

namespace selfdoc {

// Position (from 1) of the leftmost occurrence of pattern in line without
// regard to the case of a..z; 0 when there is none. pattern holds no small
// letters a..z; an empty pattern matches nothing.
inline std::size_t FindFolded(std::string_view pattern, std::string_view line) {
  if (pattern.empty() || pattern.size() > line.size()) return 0;
  char folded[LineText::kCapacity];
  const std::size_t length = std::min(line.size(), sizeof folded);
  // Without a branch, so that the loop runs on whole vectors.
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned>(static_cast<unsigned char>(line[i]));
    folded[i] = static_cast<char>(c - (c - 'a' < 26u ? 32u : 0u));
  }
  const std::size_t at = std::string_view(folded, length).find(pattern);
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace selfdoc
