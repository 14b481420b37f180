#pragma once
// A table laid out to the text width in one of three ways: columns as wide
// as their widest cell, framed with box-drawing characters, where that
// fits; otherwise the cells wrapped at their blanks (and addresses after a
// "/"), the room going to the columns with the most text (no column
// narrower than its longest word, the header's included); and where even
// that is too wide, every row as a block of "Header: value" lines under a
// rule, empty cells left out. A hard break in a cell (<br>) is a line break
// inside it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "selfdoc/manuscript/styled_text.h"

namespace selfdoc::authoring {

enum class ColumnAlignment : std::uint8_t { kLeft, kCentre, kRight };

struct TableRow {
  std::vector<StyledText> cells;  // fewer than the columns: the rest are empty
  int sourceLine = 0;
};

struct TextTable {
  std::vector<ColumnAlignment> alignments;  // one per column
  std::vector<TableRow> rows;               // the first is the header row, if it has one
  bool hasHeader = true;                    // false: an HTML table without <th>, all rows body rows
};

struct TableLine {
  std::string bytes;  // stored bytes, control bytes included
  int sourceLine = 0;
};

enum class TableLayout : std::uint8_t { kNatural, kWrapped, kBlocks };

struct DrawnTable {
  TableLayout layout = TableLayout::kNatural;
  std::vector<TableLine> lines;
};

// The lines of the table, none wider than maxWidth columns. utf8: the cells
// are UTF-8, measured in cells, and the borders drawn in UTF-8.
DrawnTable DrawTable(const TextTable& table, std::size_t maxWidth, bool utf8 = false);

}  // namespace selfdoc::authoring
