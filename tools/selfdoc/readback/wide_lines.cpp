/*
 * Finds the text lines that do not fit the screen and words the warning about them. FindWideLines
 * measures each line through ScreenColumns and collects the wide ones; WideLinesWarning hands
 * their numbers to WideLinesText, which can also be given other line numbers.
 */
#include "selfdoc/readback/wide_lines.h"

#include <algorithm>

#include "document/line_decoder.h"
#include "selfdoc/readback/warnings.h"

namespace selfdoc::authoring {

namespace {

// The columns line n takes; in UTF-8 a character takes one, its continuation
// bytes none.
std::size_t ScreenColumns(const LineDecoder& decoder, int n, std::uint8_t hiddenChar) {
  const bool utf8 = decoder.document().encoding() == TextEncoding::kUtf8;
  LineElements elements = decoder.ScreenElements(n, 0, {});
  if (elements.shape().pictureLine()) return 0;
  std::size_t columns = 0;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    switch (e.kind) {
      case ElementKind::kPlain:
        // "é" is stored as 0xC3 0xA9: the second byte matches this pattern and is skipped, so the
        // character counts once.
        if (utf8 && (e.byte & 0xC0) == 0x80) break;
        if (e.byte != hiddenChar) columns += static_cast<std::size_t>(e.width);
        break;
      case ElementKind::kTab:
      case ElementKind::kDictionaryEntry:
        columns += static_cast<std::size_t>(e.width);
        break;
      default:
        break;
    }
  }
  return columns;
}

}  // namespace

WideLines FindWideLines(const Document& d) {
  WideLines wide;
  const LineDecoder decoder(d);
  for (int n = 1; n <= d.lineCount(); ++n) {
    // With a margin of 5, a line of 75 columns makes 80 and fits, while one of 76 makes 81 and is
    // listed.
    const std::size_t columns = d.leftMargin() + ScreenColumns(decoder, n, d.hiddenChar());
    if (columns <= kScreenColumns) continue;
    wide.lines.push_back(n);
    wide.columns.push_back(columns);
    wide.widest = std::max(wide.widest, columns);
  }
  return wide;
}

// Expects at least one line, as WideLinesWarning makes sure; seven lines give five numbers "and 2
// more".
std::string WideLinesText(const std::vector<int>& lines, std::size_t widest) {
  constexpr std::size_t kListed = 5;
  std::string listed;
  for (std::size_t k = 0; k < lines.size() && k < kListed; ++k) listed += (k == 0 ? "" : ", ") + std::to_string(lines[k]);
  if (lines.size() > kListed) listed += " and " + std::to_string(lines.size() - kListed) + " more";
  return std::string(lines.size() == 1 ? "the text of line " : "the text of lines ") + listed +
         " is wider than the 80-column screen (up to " + std::to_string(widest) +
         " columns, the left margin included): the reader scrolls sideways to see its end";
}

std::optional<std::string> WideLinesWarning(const Document& d) {
  const WideLines wide = FindWideLines(d);
  if (wide.lines.empty()) return std::nullopt;
  return WideLinesText(wide.lines, wide.widest);
}

}  // namespace selfdoc::authoring
