#include "selfdoc/markdown/text_table.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "selfdoc/manuscript/manuscript.h"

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
constexpr std::size_t kBlockIndent = 2;  // of a value's lines after its first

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

// The stored bytes of a line; without its emphasis where that would make it
// longer than a stored line may be.
std::string Stored(const StyledText& line) {
  std::string bytes = Render(line);
  if (bytes.size() <= kMaxDecodedLine) return bytes;
  return line.bytes();
}

const StyledText* CellAt(const TableRow& row, std::size_t k) { return k < row.cells.size() ? &row.cells[k] : nullptr; }

// The widest line of a cell between its breaks, and its longest word.
struct CellMeasure {
  std::size_t natural = 0;
  std::size_t longestWord = 0;
};

CellMeasure Measure(const StyledText& cell) {
  CellMeasure m;
  std::size_t lineLength = 0;
  std::size_t word = 0;
  const std::string& bytes = cell.bytes();
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const bool end = i == bytes.size() || cell.BreakAt(i);
    if (end || bytes[i] == ' ') {
      m.longestWord = std::max(m.longestWord, word);
      word = 0;
    } else {
      ++word;
    }
    if (end) {
      m.natural = std::max(m.natural, lineLength);
      lineLength = 0;
    } else {
      ++lineLength;
    }
  }
  return m;
}

// Every column at its natural width, or the widest given way first down to
// the longest word; empty when even that does not fit.
std::vector<std::size_t> ColumnWidths(const TextTable& table, std::size_t maxWidth, TableLayout& layout) {
  const std::size_t columns = table.alignments.size();
  std::vector<std::size_t> widths(columns, 1);
  std::vector<std::size_t> least(columns, 1);
  for (const TableRow& row : table.rows) {
    for (std::size_t k = 0; k < columns; ++k) {
      if (const StyledText* cell = CellAt(row, k)) {
        const CellMeasure m = Measure(*cell);
        widths[k] = std::max(widths[k], m.natural);
        least[k] = std::max(least[k], m.longestWord);
      }
    }
  }
  layout = TableLayout::kNatural;
  if (TableWidth(widths) <= maxWidth) return widths;
  layout = TableLayout::kWrapped;
  if (TableWidth(least) > maxWidth) return {};
  while (TableWidth(widths) > maxWidth) {
    std::size_t widest = columns;
    for (std::size_t k = 0; k < columns; ++k) {
      if (widths[k] > least[k] && (widest == columns || widths[k] > widths[widest])) widest = k;
    }
    --widths[widest];
  }
  return widths;
}

void DrawFramed(const TextTable& table, const std::vector<std::size_t>& widths, std::vector<TableLine>& lines) {
  const std::size_t columns = widths.size();
  const int firstLine = table.rows.empty() ? 0 : table.rows.front().sourceLine;
  lines.push_back({Border(widths, kTop), firstLine});
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    std::vector<std::vector<StyledText>> cellLines(columns);
    std::size_t height = 1;
    for (std::size_t k = 0; k < columns; ++k) {
      const StyledText* cell = CellAt(row, k);
      if (cell != nullptr && !cell->empty()) cellLines[k] = Wrap(*cell, widths[k], true);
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
      lines.push_back({Stored(line), row.sourceLine});
    }
    if (r == 0 && table.rows.size() > 1) lines.push_back({Border(widths, kRule), row.sourceLine});
  }
  lines.push_back({Border(widths, kBottom), table.rows.empty() ? 0 : table.rows.back().sourceLine});
}

// Each body row as "Header: value" lines under a rule, the values' further
// lines indented; a table of a header alone shows it as one such block.
void DrawBlocks(const TextTable& table, std::size_t maxWidth, std::vector<TableLine>& lines) {
  const std::size_t columns = table.alignments.size();
  const TableRow empty;
  const TableRow& header = table.rows.empty() ? empty : table.rows.front();
  const std::size_t firstBody = table.rows.size() > 1 ? 1 : 0;
  for (std::size_t r = firstBody; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    lines.push_back({std::string(maxWidth, kHorizontal), row.sourceLine});
    for (std::size_t k = 0; k < columns; ++k) {
      const StyledText* name = r == 0 ? nullptr : CellAt(header, k);
      const StyledText* value = CellAt(row, k);
      StyledText text;
      if (name != nullptr && !name->empty()) {
        text.Append(*name);
        text.Append(": ", Style::kText);
      }
      if (value != nullptr) text.Append(*value);
      if (text.empty()) continue;
      bool first = true;
      for (const StyledText& piece : Wrap(text, maxWidth - kBlockIndent, true)) {
        StyledText line;
        line.Append(std::string(first ? 0 : kBlockIndent, ' '), Style::kText);
        line.Append(piece);
        lines.push_back({Stored(line), row.sourceLine});
        first = false;
      }
    }
  }
  if (!table.rows.empty()) lines.push_back({std::string(maxWidth, kHorizontal), table.rows.back().sourceLine});
}

}  // namespace

DrawnTable DrawTable(const TextTable& table, std::size_t maxWidth) {
  DrawnTable drawn;
  const std::vector<std::size_t> widths = ColumnWidths(table, maxWidth, drawn.layout);
  if (!widths.empty() || table.alignments.empty()) {
    DrawFramed(table, widths, drawn.lines);
    return drawn;
  }
  drawn.layout = TableLayout::kBlocks;
  DrawBlocks(table, std::max<std::size_t>(maxWidth, kBlockIndent + 1), drawn.lines);
  return drawn;
}

}  // namespace selfdoc::authoring
