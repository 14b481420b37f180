/*
 * Keeps text as parallel arrays, one entry of style, break and link for each byte, and lays it out
 * into lines. Wrap walks the bytes from start to end, cuts out words at blanks and breaks, and
 * gathers them with Slice and Append, so style and link travel with their bytes. On a line,
 * LinkSpans then reads the links and Render the styles. Render inserts control bytes, so positions
 * in its result no longer match the columns LinkSpans gives.
 */
#include "selfdoc/manuscript/styled_text.h"

#include <algorithm>

#include "document/line_format.h"
#include "platform/unicode/text_cells.h"

namespace selfdoc::authoring {

namespace f = line_format;

void StyledText::Append(std::string_view bytes, Style style) {
  bytes_.append(bytes);
  styles_.insert(styles_.end(), bytes.size(), style);
  breaks_.insert(breaks_.end(), bytes.size(), false);
  links_.insert(links_.end(), bytes.size(), 0);
}

void StyledText::Append(const StyledText& other) {
  bytes_ += other.bytes_;
  styles_.insert(styles_.end(), other.styles_.begin(), other.styles_.end());
  breaks_.insert(breaks_.end(), other.breaks_.begin(), other.breaks_.end());
  links_.insert(links_.end(), other.links_.begin(), other.links_.end());
}

// The break is a blank byte with its flag set, so it counts in size() and must be tested with
// BreakAt before the byte is taken for a blank.
void StyledText::AppendBreak() {
  bytes_.push_back(' ');
  styles_.push_back(Style::kText);
  breaks_.push_back(true);
  links_.push_back(0);
}

void StyledText::MarkLink(std::size_t begin, std::size_t end, int link) {
  for (std::size_t i = begin; i < end && i < links_.size(); ++i) links_[i] = link;
}

std::vector<LinkSpan> LinkSpans(const StyledText& line) {
  std::vector<LinkSpan> spans;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int link = line.LinkAt(i);
    if (link == 0) continue;
    // lastColumn counts from 1, so it equals i when the span ended at the byte just before. Links
    // 0 5 5 0 7 give columns 2 to 3 for link 5 and 5 to 5 for link 7.
    if (!spans.empty() && spans.back().link == link && spans.back().lastColumn == static_cast<int>(i)) {
      spans.back().lastColumn = static_cast<int>(i) + 1;
    } else {
      spans.push_back({static_cast<int>(i) + 1, static_cast<int>(i) + 1, link});
    }
  }
  return spans;
}

// Needs begin <= end <= size(): substr would shorten a range that is too long, but the iterators
// of the other arrays would run past their ends.
StyledText StyledText::Slice(std::size_t begin, std::size_t end) const {
  StyledText part;
  part.bytes_ = bytes_.substr(begin, end - begin);
  const auto b = static_cast<std::ptrdiff_t>(begin);
  const auto e = static_cast<std::ptrdiff_t>(end);
  part.styles_.assign(styles_.begin() + b, styles_.begin() + e);
  part.breaks_.assign(breaks_.begin() + b, breaks_.begin() + e);
  part.links_.assign(links_.begin() + b, links_.begin() + e);
  return part;
}

// Emphasis already set stays, so an inner span keeps its own kind when an outer one is applied
// afterwards.
void StyledText::Restyle(Style style) {
  for (Style& s : styles_) {
    if (s == Style::kText) s = style;
  }
}

void StyledText::RemovePrefix(std::size_t count) { *this = Slice(count, size()); }

std::vector<StyledText> Wrap(const StyledText& text, std::size_t width, bool splitWords, bool utf8) {
  // With width 0 a cut would take no bytes and the splitting loop would never end.
  if (width == 0) width = 1;
  // The columns of a piece: a byte each, or in UTF-8 the cells of its characters.
  const auto columns = [utf8](const StyledText& piece) {
    return utf8 ? static_cast<std::size_t>(TextWidth(piece.bytes())) : piece.size();
  };
  // The bytes of the longest start of a word that fits, one character at least.
  const auto fitting = [&](const StyledText& word) {
    // Called for words wider than width, so this cut lies inside the word.
    if (!utf8) return width;
    std::size_t cut = CutToCells(word.bytes(), static_cast<int>(std::min<std::size_t>(width, 1u << 30)));
    // Not even the first character fits: it is taken whole, so that each cut makes progress.
    if (cut == 0) {
      ClusterReader reader(word.bytes());
      TextCluster first;
      cut = reader.Next(first) ? first.end : word.size();
    }
    return cut;
  };
  std::vector<StyledText> lines;
  StyledText line;
  std::size_t lineColumns = 0;
  bool lineOpen = false;  // a line has begun (possibly empty, after a break)
  std::size_t blankAt = std::string::npos;  // the blank before the next word, if any
  const std::string& bytes = text.bytes();
  std::size_t i = 0;
  const auto finish = [&] {
    lines.push_back(std::move(line));
    line = StyledText();
    lineColumns = 0;
    lineOpen = false;
  };
  while (i < bytes.size()) {
    if (text.BreakAt(i)) {
      finish();
      // An open line is stored even if it stays empty, so "a" and a final break give two lines,
      // "a" and an empty one.
      lineOpen = true;
      blankAt = std::string::npos;
      ++i;
      continue;
    }
    if (bytes[i] == ' ') {
      if (blankAt == std::string::npos) blankAt = i;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < bytes.size() && bytes[end] != ' ' && !text.BreakAt(end)) ++end;
    StyledText word = text.Slice(i, end);
    i = end;
    const bool hasText = !line.empty();
    std::size_t wordColumns = columns(word);
    // The 1 is the blank between: at width 5, "ab" and "cd" share a line (2 + 1 + 2). A line with
    // text implies a blank was passed since its last word, so blankAt is valid here.
    if (hasText && lineColumns + 1 + wordColumns <= width) {
      line.Append(text.Slice(blankAt, blankAt + 1));
      line.Append(word);
      lineColumns += 1 + wordColumns;
    } else {
      if (hasText) finish();
      // At width 3, "abcdefgh" gives the lines "abc" and "def", and "gh" stays open for the next
      // words.
      while (splitWords && wordColumns > width) {
        const std::size_t cut = fitting(word);
        line.Append(word.Slice(0, cut));
        finish();
        word.RemovePrefix(cut);
        wordColumns = columns(word);
      }
      line.Append(word);
      lineColumns = wordColumns;
      lineOpen = true;
    }
    blankAt = std::string::npos;
  }
  // Empty text, or blanks alone, still gives one empty line.
  if (lineOpen || !line.empty() || lines.empty()) finish();
  return lines;
}

namespace {

std::uint8_t Opening(Style s) {
  switch (s) {
    case Style::kEmphasis1: return f::kEmphasis1Begin;
    case Style::kEmphasis2: return f::kEmphasis2Begin;
    default: return f::kEmphasis3Begin;
  }
}

std::uint8_t Closing(Style s) {
  switch (s) {
    case Style::kEmphasis1: return f::kEmphasis1End;
    case Style::kEmphasis2: return f::kEmphasis2End;
    default: return f::kEmphasis3End;
  }
}

}  // namespace

std::string Render(const StyledText& line) {
  std::string out;
  out.reserve(line.size() + 4);
  Style current = Style::kText;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Style s = line.StyleAt(i);
    if (s != current) {
      // The old kind closes before the new one opens, so kinds never nest.
      if (current != Style::kText) out.push_back(static_cast<char>(Closing(current)));
      if (s != Style::kText) out.push_back(static_cast<char>(Opening(s)));
      current = s;
    }
    out.push_back(line.bytes()[i]);
  }
  if (current != Style::kText) out.push_back(static_cast<char>(Closing(current)));
  return out;
}

}  // namespace selfdoc::authoring
