/*
 * Supplies the drawing characters of the layout in either encoding and measures text in screen
 * columns. In classic text a byte is a column; in UTF-8 bytes and columns differ, so widths come
 * from the text cell functions. The same utf8 flag has to go to all calls for one line.
 */
#include "selfdoc/markdown/layout_glyphs.h"

#include <algorithm>
#include <cstdint>

#include "document/line_format.h"
#include "platform/unicode/text_cells.h"

namespace selfdoc::authoring {

const LayoutGlyphs& GlyphsFor(bool utf8) {
  // Both sets are built on the first call and live until the program ends, so callers may keep the
  // reference.
  static const LayoutGlyphs classic{"\x07", "\xB3", "\xCD", "\xC4", "\xDA", "\xC0", "\xAF",
                                    {"\xDA", "\xC2", "\xBF"}, {"\xC3", "\xC5", "\xB4"}, {"\xC0", "\xC1", "\xD9"}};
  static const LayoutGlyphs unicode{"•", "│", "═", "─", "┌", "└", "»", {"┌", "┬", "┐"}, {"├", "┼", "┤"}, {"└", "┴", "┘"}};
  return utf8 ? unicode : classic;
}

std::string Repeat(std::string_view glyph, std::size_t n) {
  std::string out;
  out.reserve(glyph.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += glyph;
  return out;
}

std::size_t TextColumns(std::string_view text, bool utf8) {
  if (!utf8) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return !line_format::IsAttributeControl(static_cast<std::uint8_t>(c));
    }));
  }
  // The control bytes are taken out before measuring, so that TextWidth sees only what is shown.
  std::string shown;
  for (const char c : text) {
    if (!line_format::IsAttributeControl(static_cast<std::uint8_t>(c))) shown.push_back(c);
  }
  return static_cast<std::size_t>(TextWidth(shown));
}

std::size_t CutToColumns(std::string_view text, std::size_t columns, bool utf8) {
  if (!utf8) return std::min(text.size(), columns);
  // The result is a length in bytes, not columns. The cap at 2^30 keeps a huge limit within int.
  return CutToCells(text, static_cast<int>(std::min<std::size_t>(columns, 1u << 30)));
}

}  // namespace selfdoc::authoring
