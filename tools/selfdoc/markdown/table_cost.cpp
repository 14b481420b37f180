#include "selfdoc/markdown/table_cost.h"

#include <algorithm>
#include <cstddef>

namespace selfdoc::authoring {

namespace {

// cmark-gfm keeps the count of a row's columns in 16 bits.
constexpr std::uint64_t kMostCells = 65535;

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct RowShape {
  std::uint64_t pipes = 0;  // not escaped
  std::uint64_t cells = 0;  // what the pipes part, less an empty one before the first and after the last
  bool delimiter = false;  // "|:-|--:|", which may put a paragraph's last line in a table
};

// Whether part, between two "|", is a delimiter row's cell: ":---:".
bool IsDelimiterCell(std::string_view part) {
  std::size_t first = 0;
  std::size_t end = part.size();
  while (first < end && IsBlankChar(part[first])) ++first;
  while (end > first && IsBlankChar(part[end - 1])) --end;
  if (first < end && part[first] == ':') ++first;
  if (end > first && part[end - 1] == ':') --end;
  return first < end && std::all_of(part.begin() + static_cast<std::ptrdiff_t>(first), part.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](char c) { return c == '-'; });
}

RowShape ShapeOf(std::string_view line) {
  RowShape shape;
  // The row of a table in a quote follows the quote's markers.
  std::size_t first = 0;
  std::size_t end = line.size();
  while (first < end && (IsBlankChar(line[first]) || line[first] == '>')) ++first;
  while (end > first && IsBlankChar(line[end - 1])) --end;
  if (first == end) return shape;
  const std::string_view row = line.substr(first, end - first);
  bool delimiter = true;
  std::size_t cellStart = 0;
  for (std::size_t k = 0; k <= row.size(); ++k) {
    if (k < row.size() && row[k] == '\\') {
      ++k;
      continue;
    }
    if (k < row.size() && row[k] != '|') continue;
    if (k < row.size()) ++shape.pipes;
    const bool edge = (k == 0) || (k == row.size() && row.back() == '|' && row.size() > 1);
    if (!edge) {
      ++shape.cells;
      delimiter = delimiter && IsDelimiterCell(row.substr(cellStart, k - cellStart));
    }
    cellStart = k + 1;
  }
  shape.delimiter = delimiter && shape.pipes > 0 && shape.cells > 0;
  return shape;
}

}  // namespace

std::uint64_t TableWork(std::string_view text) {
  std::uint64_t work = 0;
  // The lines since the last blank one or table start: the paragraph a
  // delimiter row makes cmark-gfm read again, and the work of reading it.
  std::uint64_t paragraphWork = 0;
  std::uint64_t previousCells = 0;
  std::uint64_t tableCells = 0;  // a table's columns while its rows follow
  bool inTable = false;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    const RowShape shape = ShapeOf(line);
    if (std::all_of(line.begin(), line.end(), IsBlankChar)) {
      paragraphWork = 0;
      previousCells = 0;
      inTable = false;
      continue;
    }
    const std::uint64_t cells = std::min(shape.cells, kMostCells);
    const std::uint64_t rowWork = line.size() + cells * cells;
    work += 2 * cells * cells;  // a table's row is read twice, to match and to add it
    if (inTable && cells != tableCells) inTable = false;
    if (shape.delimiter && !inTable) {
      work += paragraphWork;
      if (cells == previousCells) {
        inTable = true;
        tableCells = cells;
        paragraphWork = 0;
      }
    }
    paragraphWork += rowWork;
    previousCells = cells;
  }
  return work;
}

}  // namespace selfdoc::authoring
