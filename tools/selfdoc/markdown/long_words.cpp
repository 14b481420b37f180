#include "selfdoc/markdown/long_words.h"

#include <algorithm>

#include "platform/unicode/text_cells.h"
#include "selfdoc/markdown/layout_glyphs.h"

namespace selfdoc::authoring {

std::size_t LongestUnbreakable(std::string_view word, bool utf8) {
  const auto columns = [&](std::size_t from, std::size_t to) {
    return utf8 ? TextColumns(word.substr(from, to - from), true) : to - from;
  };
  std::size_t longest = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '/') continue;
    longest = std::max(longest, columns(start, i + 1));
    start = i + 1;
  }
  return std::max(longest, columns(start, word.size()));
}

StyledText BreakLongWords(const StyledText& text, std::size_t room, std::string_view mark, int* broken, bool utf8) {
  const std::size_t markColumns = TextColumns(mark, utf8);
  room = std::max(room, markColumns + (utf8 ? 2 : 1));  // in UTF-8 a wide character fits after the mark
  const std::string& bytes = text.bytes();
  const std::string_view all(bytes);
  // The end of the longest run from `from` that takes at most `take` columns
  // (one character at least), never inside a character.
  const auto cutAt = [&](std::size_t from, std::size_t to, std::size_t take) {
    if (!utf8) return std::min(to, from + take);
    std::size_t n = CutToColumns(all.substr(from, to - from), take, true);
    if (n == 0) {
      ClusterReader reader(all.substr(from, to - from));
      TextCluster cluster;
      n = reader.Next(cluster) ? cluster.end : to - from;
    }
    return from + n;
  };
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
    if ((utf8 ? TextColumns(all.substr(i, end - i), true) : end - i) <= room) {
      out.Append(text.Slice(i, end));
      i = end;
      continue;
    }
    if (broken != nullptr) ++*broken;
    // Pieces as long as the room allows, each ending after a "/" where one
    // falls within it.
    bool first = true;
    while (i < end) {
      const std::size_t take = first ? room : room - markColumns;
      std::size_t cut = cutAt(i, end, take);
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
