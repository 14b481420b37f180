/*
 * Turns a code block's literal text into stored lines, each tied to its source line. CodeLines
 * splits the literal at newlines, has ExpandTabs transliterate each line and fill its tabs, then
 * cuts the result into pieces and renders each as emphasised code. Tabs go first because the
 * cutting counts columns.
 */
#include "selfdoc/markdown/code_block.h"

#include <algorithm>

#include "document/line_format.h"
#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/manuscript/styled_text.h"
#include "selfdoc/markdown/layout_glyphs.h"

namespace selfdoc::authoring {

std::string ExpandTabs(std::string_view utf8, int line, Transliterator& transliterator) {
  std::string out;
  std::size_t position = 0;
  while (true) {
    const std::size_t tab = utf8.find('\t', position);
    transliterator.Append(utf8.substr(position, tab == std::string_view::npos ? std::string_view::npos : tab - position), line, out);
    if (tab == std::string_view::npos) break;
    // The tab stops count columns: cells, in UTF-8.
    const std::size_t column = transliterator.keepsEveryCharacter() ? TextColumns(out, true) : out.size();
    // The column comes from what is already written to out. After "ab" a tab adds 8 - 2 = 6
    // blanks; at column 8 it adds a full 8.
    out.append(static_cast<std::size_t>(line_format::kTabWidth) - column % line_format::kTabWidth, ' ');
    position = tab + 1;
  }
  return out;
}

std::vector<CodeLine> CodeLines(std::string_view literal, int firstLine, std::size_t maxLength, Transliterator& transliterator) {
  // The floor keeps maxLength - 2, the room of a continuation, from wrapping below zero.
  maxLength = std::max<std::size_t>(maxLength, 8);
  const bool utf8 = transliterator.keepsEveryCharacter();
  const std::string continuation = GlyphsFor(utf8).continuation + ' ';
  std::vector<CodeLine> lines;
  std::size_t position = 0;
  // A final newline adds no empty line: "a\n\nb\n" gives three lines, and an empty literal none.
  for (int k = 0; position < literal.size(); ++k) {
    std::size_t end = literal.find('\n', position);
    if (end == std::string_view::npos) end = literal.size();
    const int line = firstLine + k;
    const std::string text = ExpandTabs(literal.substr(position, end - position), line, transliterator);
    position = end + 1;
    // The first piece whole, the others after the mark and a blank.
    std::size_t at = 0;
    bool continued = false;
    // The body runs once even for an empty text, so a blank source line still yields a CodeLine.
    do {
      // The mark and its blank take two columns: with maxLength 80, 200 narrow characters become
      // pieces of 80, 78 and 42.
      const std::size_t room = continued ? maxLength - 2 : maxLength;
      std::size_t cut = CutToColumns(std::string_view(text).substr(std::min(at, text.size())), room, utf8);
      if (cut == 0 && at < text.size()) cut = text.size() - at;  // never: the room holds a wide character
      const std::string piece = (continued ? continuation : std::string()) + text.substr(std::min(at, text.size()), cut);
      at += cut;
      StyledText styled;
      styled.Append(piece, Style::kEmphasis3);
      std::string rendered = piece.empty() ? std::string() : Render(styled);
      if (rendered.size() > kMaxDecodedLine) rendered = piece;  // the characters alone still fit
      lines.push_back({std::move(rendered), line, continued});
      continued = true;
    } while (at < text.size());
  }
  return lines;
}

}  // namespace selfdoc::authoring
