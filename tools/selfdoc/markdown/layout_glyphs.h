#pragma once
// The characters the layout draws of its own (bullets, bars, rules, boxes,
// table borders, the continuation mark) in the text's encoding: code page
// 437 bytes for a classic line, UTF-8 for a line stored as UTF-8; and the
// columns a stored line's text takes in either.

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc::authoring {

struct LayoutGlyphs {
  std::string bullet;            // •
  std::string quoteBar;          // │
  std::string sectionUnderline;  // ═
  std::string line;              // ─ (heading underlines, rules, box and table sides)
  std::string boxTopLeft;        // ┌
  std::string boxBottomLeft;     // └
  std::string continuation;      // »
  // The table's corners and joins, top, rule and bottom: left, middle, right.
  std::string top[3];
  std::string middle[3];
  std::string bottom[3];
};

const LayoutGlyphs& GlyphsFor(bool utf8);

// glyph n times.
std::string Repeat(std::string_view glyph, std::size_t n);

// The columns text takes on the screen: its characters (cells, in UTF-8),
// the attribute control bytes none.
std::size_t TextColumns(std::string_view text, bool utf8);

// The longest start of text (no control bytes) that takes at most columns.
std::size_t CutToColumns(std::string_view text, std::size_t columns, bool utf8);

}  // namespace selfdoc::authoring
