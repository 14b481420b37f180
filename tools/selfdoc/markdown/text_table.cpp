#include "selfdoc/markdown/text_table.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

#include "platform/unicode/text_cells.h"
#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/markdown/layout_glyphs.h"
#include "selfdoc/markdown/long_words.h"

namespace selfdoc::authoring {

namespace {

// Box drawing, single lines, in the text's encoding: a border's left,
// middle and right.
using Corners = std::string[3];
constexpr std::size_t kBlockIndent = 2;  // of a value's lines after its first

// Each column adds its width and three characters ("│ " before, " " after),
// the frame one more.
std::size_t TableWidth(const std::vector<std::size_t>& widths) {
  return std::accumulate(widths.begin(), widths.end(), std::size_t{1}) + 3 * widths.size();
}

std::string Border(const std::vector<std::size_t>& widths, const Corners& c, const LayoutGlyphs& g) {
  std::string line = c[0];
  for (std::size_t k = 0; k < widths.size(); ++k) {
    if (k > 0) line += c[1];
    line += Repeat(g.line, widths[k] + 2);
  }
  line += c[2];
  return line;
}

StyledText Padded(const StyledText& text, std::size_t width, ColumnAlignment alignment, bool utf8) {
  const std::size_t columns = TextColumns(text.bytes(), utf8);
  const std::size_t gap = width > columns ? width - columns : 0;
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

// The widest line of a cell between its breaks, its longest piece that
// cannot break (a word, or a run of an address up to a "/").
struct CellMeasure {
  std::size_t natural = 0;
  std::size_t longestWord = 0;
};

// The columns each byte of text begins: 1 a byte, or in UTF-8 a cluster's
// cells at its first byte and 0 at the others.
std::vector<std::size_t> ByteColumns(const std::string& bytes, bool utf8) {
  std::vector<std::size_t> columns(bytes.size(), utf8 ? 0 : 1);
  if (!utf8) return columns;
  ClusterReader reader(bytes);
  for (TextCluster cluster; reader.Next(cluster);) columns[cluster.begin] = static_cast<std::size_t>(cluster.width);
  return columns;
}

CellMeasure Measure(const StyledText& cell, bool utf8) {
  CellMeasure m;
  const std::vector<std::size_t> columns = ByteColumns(cell.bytes(), utf8);
  std::size_t lineLength = 0;
  std::size_t wordStart = 0;
  const std::string& bytes = cell.bytes();
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const bool end = i == bytes.size() || cell.BreakAt(i);
    if (end || bytes[i] == ' ') {
      m.longestWord = std::max(m.longestWord, LongestUnbreakable(std::string_view(bytes).substr(wordStart, i - wordStart), utf8));
      wordStart = i + 1;
    }
    if (end) {
      m.natural = std::max(m.natural, lineLength);
      lineLength = 0;
    } else {
      lineLength += columns[i];
    }
  }
  return m;
}

// The words of a cell by their lengths, a hard break as a word of length 0.
std::vector<std::size_t> WordLengths(const StyledText& cell, bool utf8) {
  std::vector<std::size_t> words;
  const std::string& bytes = cell.bytes();
  const std::vector<std::size_t> columns = ByteColumns(bytes, utf8);
  std::size_t word = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const bool breaks = i < bytes.size() && cell.BreakAt(i);
    if (i == bytes.size() || breaks || bytes[i] == ' ') {
      if (word > 0) words.push_back(word);
      if (breaks) words.push_back(0);
      word = 0;
    } else {
      word += columns[i];
    }
  }
  return words;
}

// About how many lines the words take at width, as the wrap lays them out.
std::size_t LinesAt(const std::vector<std::size_t>& words, std::size_t width) {
  std::size_t lines = 1;
  std::size_t used = 0;
  for (const std::size_t word : words) {
    if (word == 0) {
      ++lines;
      used = 0;
    } else if (used == 0) {
      lines += (word - 1) / width;
      used = (word - 1) % width + 1;
    } else if (used + 1 + word <= width) {
      used += 1 + word;
    } else {
      ++lines;
      lines += (word - 1) / width;
      used = (word - 1) % width + 1;
    }
  }
  return lines;
}

// The cells of a table by column, as the widths are chosen from them.
struct ColumnCells {
  std::vector<std::size_t> natural, least;
  std::vector<std::vector<std::vector<std::size_t>>> words;  // [column][row]: the cell's words
};

ColumnCells MeasureColumns(const TextTable& table, bool utf8) {
  const std::size_t columns = table.alignments.size();
  const std::size_t rows = table.rows.size();
  ColumnCells c{std::vector<std::size_t>(columns, 1), std::vector<std::size_t>(columns, 1),
                std::vector<std::vector<std::vector<std::size_t>>>(columns, std::vector<std::vector<std::size_t>>(rows))};
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t k = 0; k < columns; ++k) {
      if (const StyledText* cell = CellAt(table.rows[r], k)) {
        const CellMeasure m = Measure(*cell, utf8);
        c.natural[k] = std::max(c.natural[k], m.natural);
        c.least[k] = std::max(c.least[k], m.longestWord);
        c.words[k][r] = WordLengths(*cell, utf8);
      }
    }
  }
  return c;
}

// The room given where it shortens the table most (then its cells), the
// least widening that gains at a time: a long description gets the room, and
// a short cell that can wrap at no cost to the table's height does.
void WidenWhereItGains(const ColumnCells& c, std::vector<std::size_t>& widths, std::size_t& room) {
  const std::size_t columns = widths.size();
  const std::size_t rows = columns == 0 ? 0 : c.words[0].size();
  std::vector<std::vector<std::size_t>> lines(columns, std::vector<std::size_t>(rows));  // at the present widths
  for (std::size_t k = 0; k < columns; ++k) {
    for (std::size_t r = 0; r < rows; ++r) lines[k][r] = LinesAt(c.words[k][r], widths[k]);
  }
  std::vector<std::size_t> others(rows);  // the tallest other cell of each row
  while (room > 0) {
    std::size_t best = columns;
    std::size_t bestBy = 0;
    double bestGain = 0;
    for (std::size_t k = 0; k < columns; ++k) {
      if (widths[k] >= c.natural[k]) continue;
      for (std::size_t r = 0; r < rows; ++r) {
        others[r] = 0;
        for (std::size_t j = 0; j < columns; ++j) {
          if (j != k) others[r] = std::max(others[r], lines[j][r]);
        }
      }
      for (std::size_t by = 1; by <= room && widths[k] + by <= c.natural[k]; ++by) {
        std::size_t rowsSaved = 0;
        std::size_t linesSaved = 0;
        for (std::size_t r = 0; r < rows; ++r) {
          const std::size_t then = LinesAt(c.words[k][r], widths[k] + by);
          rowsSaved += std::max(lines[k][r], others[r]) - std::max(then, others[r]);
          linesSaved += lines[k][r] - then;
        }
        if (rowsSaved == 0 && linesSaved == 0) continue;
        const double gain = (static_cast<double>(rowsSaved) * 1000.0 + static_cast<double>(linesSaved)) / static_cast<double>(by);
        if (gain > bestGain) std::tie(best, bestBy, bestGain) = std::tuple(k, by, gain);
        break;  // the least widening that gains is this column's offer
      }
    }
    if (best == columns) return;
    widths[best] += bestBy;
    room -= bestBy;
    for (std::size_t r = 0; r < rows; ++r) lines[best][r] = LinesAt(c.words[best][r], widths[best]);
  }
}

// What gains nothing more goes to the columns with the most text for their width.
void WidenByText(const ColumnCells& c, std::vector<std::size_t>& widths, std::size_t room) {
  const std::size_t columns = widths.size();
  std::vector<std::size_t> length(columns, 0);
  for (std::size_t k = 0; k < columns; ++k) {
    for (const std::vector<std::size_t>& cell : c.words[k]) {
      for (const std::size_t word : cell) length[k] += word + 1;
    }
  }
  for (; room > 0; --room) {
    std::size_t most = columns;
    for (std::size_t k = 0; k < columns; ++k) {
      if (widths[k] >= c.natural[k]) continue;
      // length[k] / widths[k] > length[most] / widths[most], without division
      if (most == columns || length[k] * widths[most] > length[most] * widths[k]) most = k;
    }
    if (most == columns) return;
    ++widths[most];
  }
}

// Every column at its natural width; or each at its longest word and the
// room left given out; empty when even the longest words do not fit.
std::vector<std::size_t> ColumnWidths(const TextTable& table, std::size_t maxWidth, TableLayout& layout, bool utf8) {
  const ColumnCells cells = MeasureColumns(table, utf8);
  layout = TableLayout::kNatural;
  if (TableWidth(cells.natural) <= maxWidth) return cells.natural;
  layout = TableLayout::kWrapped;
  if (TableWidth(cells.least) > maxWidth) return {};
  std::vector<std::size_t> widths = cells.least;
  std::size_t room = maxWidth - TableWidth(cells.least);
  WidenWhereItGains(cells, widths, room);
  WidenByText(cells, widths, room);
  return widths;
}

// A cell's lines at width: its words wrapped, an address too long for the
// column broken after a "/".
std::vector<StyledText> CellLines(const StyledText& cell, std::size_t width, bool utf8) {
  return Wrap(BreakLongWords(cell, width, {}, nullptr, utf8), width, true, utf8);
}

void DrawFramed(const TextTable& table, const std::vector<std::size_t>& widths, std::vector<TableLine>& lines, bool utf8) {
  const LayoutGlyphs& g = GlyphsFor(utf8);
  const std::size_t columns = widths.size();
  const int firstLine = table.rows.empty() ? 0 : table.rows.front().sourceLine;
  lines.push_back({Border(widths, g.top, g), firstLine});
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    std::vector<std::vector<StyledText>> cellLines(columns);
    std::size_t height = 1;
    for (std::size_t k = 0; k < columns; ++k) {
      const StyledText* cell = CellAt(row, k);
      if (cell != nullptr && !cell->empty()) cellLines[k] = CellLines(*cell, widths[k], utf8);
      height = std::max(height, cellLines[k].size());
    }
    for (std::size_t y = 0; y < height; ++y) {
      StyledText line;
      for (std::size_t k = 0; k < columns; ++k) {
        line.Append(g.quoteBar + " ", Style::kText);
        line.Append(Padded(y < cellLines[k].size() ? cellLines[k][y] : StyledText(), widths[k], table.alignments[k], utf8));
        line.Append(" ", Style::kText);
      }
      line.Append(g.quoteBar, Style::kText);
      lines.push_back({Stored(line), row.sourceLine});
    }
    if (r == 0 && table.hasHeader && table.rows.size() > 1) lines.push_back({Border(widths, g.middle, g), row.sourceLine});
  }
  lines.push_back({Border(widths, g.bottom, g), table.rows.empty() ? 0 : table.rows.back().sourceLine});
}

// Each body row as "Header: value" lines under a rule, the values' further
// lines indented, its empty cells left out; a table of a header alone shows
// it as one such block, and one without a header its values alone.
void DrawBlocks(const TextTable& table, std::size_t maxWidth, std::vector<TableLine>& lines, bool utf8) {
  const std::string rule = Repeat(GlyphsFor(utf8).line, maxWidth);
  const std::size_t columns = table.alignments.size();
  const TableRow empty;
  const TableRow& header = table.rows.empty() || !table.hasHeader ? empty : table.rows.front();
  const std::size_t firstBody = table.rows.size() > 1 && table.hasHeader ? 1 : 0;
  for (std::size_t r = firstBody; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    lines.push_back({rule, row.sourceLine});
    for (std::size_t k = 0; k < columns; ++k) {
      const StyledText* name = r == 0 ? nullptr : CellAt(header, k);
      const StyledText* value = CellAt(row, k);
      if (value == nullptr || value->empty()) continue;
      StyledText text;
      if (name != nullptr && !name->empty()) {
        text.Append(*name);
        text.Append(": ", Style::kText);
      }
      text.Append(*value);
      bool first = true;
      for (const StyledText& piece : CellLines(text, maxWidth - kBlockIndent, utf8)) {
        StyledText line;
        line.Append(std::string(first ? 0 : kBlockIndent, ' '), Style::kText);
        line.Append(piece);
        lines.push_back({Stored(line), row.sourceLine});
        first = false;
      }
    }
  }
  if (!table.rows.empty()) lines.push_back({rule, table.rows.back().sourceLine});
}

}  // namespace

DrawnTable DrawTable(const TextTable& table, std::size_t maxWidth, bool utf8) {
  DrawnTable drawn;
  const std::vector<std::size_t> widths = ColumnWidths(table, maxWidth, drawn.layout, utf8);
  if (!widths.empty() || table.alignments.empty()) {
    DrawFramed(table, widths, drawn.lines, utf8);
    return drawn;
  }
  drawn.layout = TableLayout::kBlocks;
  DrawBlocks(table, std::max<std::size_t>(maxWidth, kBlockIndent + 1), drawn.lines, utf8);
  return drawn;
}

}  // namespace selfdoc::authoring
