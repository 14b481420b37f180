#include "selfdoc/markdown/long_words.h"

#include <algorithm>

namespace selfdoc::authoring {

std::size_t LongestUnbreakable(std::string_view word) {
  std::size_t longest = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '/') continue;
    longest = std::max(longest, i + 1 - start);
    start = i + 1;
  }
  return std::max(longest, word.size() - start);
}

StyledText BreakLongWords(const StyledText& text, std::size_t room, std::string_view mark, int* broken) {
  room = std::max(room, mark.size() + 1);
  const std::string& bytes = text.bytes();
  StyledText out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == ' ' || text.BreakAt(i)) {
      out.Append(text.Slice(i, i + 1));
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < bytes.size() && bytes[end] != ' ' && !text.BreakAt(end)) ++end;
    if (end - i <= room) {
      out.Append(text.Slice(i, end));
      i = end;
      continue;
    }
    if (broken != nullptr) ++*broken;
    // Pieces as long as the room allows, each ending after a "/" where one
    // falls within it.
    bool first = true;
    while (i < end) {
      const std::size_t take = first ? room : room - mark.size();
      std::size_t cut = std::min(end, i + take);
      if (cut < end) {
        const std::size_t slash = bytes.rfind('/', cut - 1);
        if (slash != std::string::npos && slash >= i && slash + 1 > i) cut = slash + 1;
      }
      if (!first) {
        out.AppendBreak();
        out.Append(mark, text.StyleAt(i));
      }
      out.Append(text.Slice(i, cut));
      i = cut;
      first = false;
    }
  }
  return out;
}

}  // namespace selfdoc::authoring
