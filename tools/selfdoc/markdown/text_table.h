#pragma once
// A table drawn with box-drawing characters: a frame, a rule under the
// header row, columns as wide as their widest cell and aligned as the table
// says. Cells are wrapped only when the whole table would be wider than the
// widest stored line; then the widest columns give way first.

#include <cstddef>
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
  std::vector<TableRow> rows;               // the first is the header row
};

struct TableLine {
  std::string bytes;  // stored bytes, control bytes included
  int sourceLine = 0;
};

// The lines of the table, each at most maxWidth columns wide where the
// columns allow it (one column each at the least). A line whose emphasis
// would take it past maxWidth bytes is drawn without it.
std::vector<TableLine> DrawTable(const TextTable& table, std::size_t maxWidth);

}  // namespace selfdoc::authoring
