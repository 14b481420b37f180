#pragma once
// Text with an emphasis kind for every character, as Markdown's inlines give
// it, and its layout into stored lines: word wrapping to a width, and the
// attribute control bytes that show the emphasis. A stored line opens and
// closes its emphasis within itself, one kind at a time, so a span that a
// wrap splits is closed at the end of one line and opened again on the next.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

// The emphasis of a character: the text colour or one of the three kinds.
enum class Style : std::uint8_t { kText = 0, kEmphasis1 = 1, kEmphasis2 = 2, kEmphasis3 = 3 };

class StyledText {
 public:
  // bytes: code page 437 characters (no control bytes).
  void Append(std::string_view bytes, Style style);
  void Append(const StyledText& other);
  // A hard line break: the wrap starts a new line here.
  void AppendBreak();

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const std::string& bytes() const { return bytes_; }  // breaks read as blanks
  Style StyleAt(std::size_t i) const { return styles_[i]; }
  bool BreakAt(std::size_t i) const { return breaks_[i]; }

  // The link (from 1; 0 for none) that characters begin..end belong to.
  void MarkLink(std::size_t begin, std::size_t end, int link);
  int LinkAt(std::size_t i) const { return links_[i]; }

  StyledText Slice(std::size_t begin, std::size_t end) const;
  // Every character of the text colour takes style instead.
  void Restyle(Style style);
  void RemovePrefix(std::size_t count);

 private:
  std::string bytes_;
  std::vector<Style> styles_;
  std::vector<bool> breaks_;
  std::vector<int> links_;
};

// The spans of a line's links, in columns from 1 (every character takes one).
struct LinkSpan {
  int firstColumn = 0;
  int lastColumn = 0;
  int link = 0;
};
std::vector<LinkSpan> LinkSpans(const StyledText& line);

// The lines of text wrapped to width columns at its blanks (runs of blanks
// become one; the blanks at a wrap go). A word wider than a line stands
// alone on a line wider than width, unless splitWords: then it is cut.
// utf8: the text is UTF-8, its columns the cells of its characters, and a
// cut word is cut between them.
std::vector<StyledText> Wrap(const StyledText& text, std::size_t width, bool splitWords = false, bool utf8 = false);

// The stored bytes: the characters with the control bytes of their emphasis.
std::string Render(const StyledText& line);

}  // namespace selfdoc::authoring
