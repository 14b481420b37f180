#include "selfdoc/markdown/text_table.h"

#include <algorithm>
#include <numeric>

namespace selfdoc::authoring {

namespace {

// Code page 437 box drawing, single lines.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
struct Corners {
  char left, middle, right;
};
constexpr Corners kTop{'\xDA', '\xC2', '\xBF'};
constexpr Corners kRule{'\xC3', '\xC5', '\xB4'};
constexpr Corners kBottom{'\xC0', '\xC1', '\xD9'};

// Each column adds its width and three characters ("│ " before, " " after),
// the frame one more.
std::size_t TableWidth(const std::vector<std::size_t>& widths) {
  return std::accumulate(widths.begin(), widths.end(), std::size_t{1}) + 3 * widths.size();
}

std::string Border(const std::vector<std::size_t>& widths, Corners c) {
  std::string line(1, c.left);
  for (std::size_t k = 0; k < widths.size(); ++k) {
    if (k > 0) line.push_back(c.middle);
    line.append(widths[k] + 2, kHorizontal);
  }
  line.push_back(c.right);
  return line;
}

StyledText Padded(const StyledText& text, std::size_t width, ColumnAlignment alignment) {
  const std::size_t gap = width > text.size() ? width - text.size() : 0;
  const std::size_t before = alignment == ColumnAlignment::kRight ? gap : alignment == ColumnAlignment::kCentre ? gap / 2 : 0;
  StyledText padded;
  padded.Append(std::string(before, ' '), Style::kText);
  padded.Append(text);
  padded.Append(std::string(gap - before, ' '), Style::kText);
  return padded;
}

StyledText Plain(const StyledText& text) {
  StyledText plain;
  plain.Append(text.bytes(), Style::kText);
  return plain;
}

}  // namespace

std::vector<TableLine> DrawTable(const TextTable& table, std::size_t maxWidth) {
  const std::size_t columns = table.alignments.size();
  std::vector<std::size_t> widths(columns, 1);
  for (const TableRow& row : table.rows) {
    for (std::size_t k = 0; k < columns && k < row.cells.size(); ++k) widths[k] = std::max(widths[k], row.cells[k].size());
  }
  while (TableWidth(widths) > maxWidth) {
    const auto widest = std::max_element(widths.begin(), widths.end());
    if (*widest <= 1) break;
    --*widest;
  }

  const int firstLine = table.rows.empty() ? 0 : table.rows.front().sourceLine;
  std::vector<TableLine> lines;
  lines.push_back({Border(widths, kTop), firstLine});
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    std::vector<std::vector<StyledText>> cellLines(columns);
    std::size_t height = 1;
    for (std::size_t k = 0; k < columns; ++k) {
      if (k < row.cells.size() && !row.cells[k].empty()) cellLines[k] = Wrap(row.cells[k], widths[k], true);
      height = std::max(height, cellLines[k].size());
    }
    for (std::size_t y = 0; y < height; ++y) {
      StyledText line;
      for (std::size_t k = 0; k < columns; ++k) {
        line.Append(std::string(1, kVertical) + " ", Style::kText);
        line.Append(Padded(y < cellLines[k].size() ? cellLines[k][y] : StyledText(), widths[k], table.alignments[k]));
        line.Append(" ", Style::kText);
      }
      line.Append(std::string(1, kVertical), Style::kText);
      std::string bytes = Render(line);
      if (bytes.size() > maxWidth) bytes = Render(Plain(line));
      lines.push_back({std::move(bytes), row.sourceLine});
    }
    if (r == 0 && table.rows.size() > 1) lines.push_back({Border(widths, kRule), row.sourceLine});
  }
  lines.push_back({Border(widths, kBottom), table.rows.empty() ? 0 : table.rows.back().sourceLine});
  return lines;
}

}  // namespace selfdoc::authoring
