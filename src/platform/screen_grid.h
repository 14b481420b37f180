#pragma once
// The text screen: 80 columns by a number of rows of character cells. Cells lie
// row after row, so a run that passes column 80 continues on the next row; a
// write outside the grid is dropped cell by cell. The grid is the truth: every
// backend shows it, and every cell can be read back.
//
// A wide window adds a strip of columns past 80 (81..wideColumns) beside each
// row. Only rows marked wide show their strip; a backend shows the others as
// today, with the row's background past column 80.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

using TextAttr = std::uint8_t;

// A cell holds a character and its attribute. A code page 437 cell (kind 0,
// what every drawing in bytes makes) holds its byte in ch; a Unicode cell
// holds a code point, or the number of a cluster of several (ClusterTable),
// in ch and the low 13 bits of high. A character two cells wide takes a
// leading cell and a continuation cell after it that repeats its code.
struct ScreenCell {
  std::uint8_t ch = ' ';  // code page 437; in a Unicode cell the code's low byte
  TextAttr attr = 0x07;
  std::uint16_t high = 0;  // 0 in a code page 437 cell

  enum class Kind : std::uint8_t { kCp437, kNarrow, kWide, kContinuation, kCluster };
  static constexpr std::uint16_t kUnicodeBit = 0x8000;
  static constexpr int kKindShift = 13;  // two bits: narrow, wide, continuation, cluster
  static constexpr std::uint32_t kCodeMask = 0x1FFFFF;

  Kind kind() const {
    return high == 0 ? Kind::kCp437 : static_cast<Kind>(1 + ((high >> kKindShift) & 3));
  }
  bool IsUnicode() const { return high != 0; }
  bool IsContinuation() const { return kind() == Kind::kContinuation; }
  // The code point or cluster number of a Unicode cell.
  std::uint32_t code() const { return (static_cast<std::uint32_t>(high & 0x1FFF) << 8) | ch; }

  static constexpr ScreenCell Unicode(Kind kind, std::uint32_t code, TextAttr attr) {
    const std::uint32_t kindBits = static_cast<std::uint32_t>(static_cast<int>(kind) - 1) << kKindShift;
    const auto bits = static_cast<std::uint16_t>(kUnicodeBit | kindBits | ((code >> 8) & 0x1FFFu));
    return ScreenCell{static_cast<std::uint8_t>(code & 0xFF), attr, bits};
  }
  // The continuation cell that follows this leading cell.
  ScreenCell Continuation() const { return Unicode(Kind::kContinuation, code(), attr); }

  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// The cells a leading cell's character takes: 2 for a wide one, else 1 (a
// continuation cell counts 1 too).
int CellWidth(ScreenCell cell);
// The character of a cell in UTF-8 as a terminal is sent it (a code page 437
// cell as its glyph; a continuation cell as its character too).
void AppendCellText(std::string& out, ScreenCell cell);
std::string CellText(ScreenCell cell);
// The leading cell of a cluster of text (as ClusterReader gives them, width
// its cells, at least 1): printable ASCII and the control characters as code
// page 437 cells (a control shows as its picture, as in the classic
// documents), a single code point as such, several through ClusterTable (a
// full table keeps the first code point).
ScreenCell CellOfCluster(std::string_view cluster, int width, TextAttr attr);

class ScreenGrid {
 public:
  static constexpr int kColumns = 80;

  explicit ScreenGrid(int rows = 25) { resize(rows); }

  // The widest strip: a line's columns (a margin, an offset of 193 and an
  // 80-column window) never reach past it.
  static constexpr int kMaxWideColumns = 288;

  int rows() const { return rows_; }
  // Keeps the cells that still fit; new rows are blank in 07h.
  void resize(int rows) {
    rows_ = rows < 1 ? 1 : rows;
    cells_.resize(static_cast<std::size_t>(rows_) * kColumns);
    wideCells_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(stripWidth()));
    wideRows_.resize(static_cast<std::size_t>(rows_), 0);
  }

  // The wide strip: columns 81..columns beside every row (kColumns or less: no
  // strip). Setting it blanks the strip and marks no row wide.
  int wideColumns() const { return kColumns + stripWidth(); }
  void SetWideColumns(int columns) {
    wideColumns_ = std::clamp(columns, kColumns, kMaxWideColumns);
    wideCells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(stripWidth()), ScreenCell{});
    wideRows_.assign(static_cast<std::size_t>(rows_), 0);
  }
  // Whether row y shows its strip.
  bool WideRow(int y) const { return y >= 1 && y <= rows_ && wideRows_[static_cast<std::size_t>(y - 1)] != 0; }
  void SetWideRow(int y, bool wide) {
    if (y >= 1 && y <= rows_ && stripWidth() > 0) wideRows_[static_cast<std::size_t>(y - 1)] = wide ? 1 : 0;
  }
  // Cell x (81..wideColumns) of row y's strip; a blank 07h cell elsewhere,
  // and writes elsewhere are dropped.
  ScreenCell WideCell(int x, int y) const { return InStrip(x, y) ? wideCells_[StripIndex(x, y)] : ScreenCell{}; }
  void SetWideCell(int x, int y, ScreenCell cell) {
    if (InStrip(x, y)) wideCells_[StripIndex(x, y)] = cell;
  }

  // Cell number of (x, y), both from 1; may lie outside the grid.
  static long IndexOf(int x, int y) { return static_cast<long>(y - 1) * kColumns + (x - 1); }
  bool ValidIndex(long index) const { return index >= 0 && index < static_cast<long>(cells_.size()); }
  bool Contains(int x, int y) const { return x >= 1 && x <= kColumns && y >= 1 && y <= rows_; }

  // Reads give a blank 07h cell outside the grid.
  ScreenCell CellAt(long index) const { return ValidIndex(index) ? cells_[static_cast<std::size_t>(index)] : ScreenCell{}; }
  ScreenCell Cell(int x, int y) const { return Contains(x, y) ? CellAt(IndexOf(x, y)) : ScreenCell{}; }

  // Writes outside the grid are dropped, and counted: no drawing of the
  // program should ever make one.
  void SetCellAt(long index, ScreenCell cell) {
    if (Writable(index)) cells_[static_cast<std::size_t>(index)] = cell;
  }
  void SetCharAt(long index, std::uint8_t ch) {
    if (Writable(index)) cells_[static_cast<std::size_t>(index)].ch = ch;
  }
  void SetAttrAt(long index, TextAttr attr) {
    if (Writable(index)) cells_[static_cast<std::size_t>(index)].attr = attr;
  }
  // Cells from index on take the characters of chars in attr, as SetCellAt
  // would one by one.
  void SetCellsAt(long index, const char* chars, std::size_t count, TextAttr attr) {
    const long end = index + static_cast<long>(count);
    if (index >= 0 && end <= static_cast<long>(cells_.size())) {
      ScreenCell* cell = cells_.data() + index;
      for (std::size_t i = 0; i < count; ++i) cell[i] = ScreenCell{static_cast<std::uint8_t>(chars[i]), attr};
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      SetCellAt(index + static_cast<long>(i), ScreenCell{static_cast<std::uint8_t>(chars[i]), attr});
    }
  }
  // UTF-8 text by cells at columns x..lastColumn of row y (up to
  // wideColumns: past 80 in the row's wide strip), in attr: each cluster in
  // its cells, a wide one as a leading and a continuation cell, ignorable
  // characters left out, bad bytes as U+FFFD. It stops at the text's end or
  // at the first cluster that does not fit whole, whose cells left before
  // lastColumn are blanks: no character is ever cut in two. A wide character
  // partly written over is blanked whole. Gives the column after the last
  // cell written.
  int PutText(int x, int y, TextAttr attr, std::string_view text, int lastColumn = kColumns);
  // Any cell of row y: 1..80, or the wide strip past them.
  ScreenCell AnyCell(int x, int y) const { return x > kColumns ? WideCell(x, y) : Cell(x, y); }
  void SetAnyCell(int x, int y, ScreenCell cell) {
    if (x > kColumns) {
      SetWideCell(x, y, cell);
    } else if (Contains(x, y)) {
      SetCellAt(IndexOf(x, y), cell);
    } else {
      ++droppedWrites_;
    }
  }

  long droppedWrites() const { return droppedWrites_; }

  // Copies count whole rows from row from to row to (the ranges may overlap);
  // rows outside the grid are left out.
  void MoveRows(int from, int to, int count) {
    const int first = std::max({1, from, 1 + from - to});
    const int last = std::min({rows_, from + count - 1, rows_ + from - to});
    if (first > last) return;
    const auto begin = cells_.begin() + IndexOf(1, first);
    const auto end = cells_.begin() + IndexOf(1, last + 1);
    const auto target = cells_.begin() + IndexOf(1, first + to - from);
    if (to < from) {
      std::copy(begin, end, target);
    } else {
      std::copy_backward(begin, end, target + (end - begin));
    }
    MoveStripRows(first, last, first + to - from);
  }
  // Every cell of row y becomes cell; the row is no longer wide.
  void FillRow(int y, ScreenCell cell) {
    if (y < 1 || y > rows_) return;
    wideRows_[static_cast<std::size_t>(y - 1)] = 0;
    std::fill_n(cells_.begin() + IndexOf(1, y), kColumns, cell);
  }

  const std::vector<ScreenCell>& cells() const { return cells_; }

 private:
  // A wide character that a write starting at column x cuts: its cells
  // before x go blank; one that a write ending before x cuts: its
  // continuation cells from x on.
  void BlankLeadingCellsBefore(int x, int y);
  void BlankContinuationsFrom(int x, int y);

  bool Writable(long index) {
    if (ValidIndex(index)) return true;
    ++droppedWrites_;
    return false;
  }

  int stripWidth() const { return wideColumns_ - kColumns; }
  bool InStrip(int x, int y) const { return x > kColumns && x <= wideColumns_ && y >= 1 && y <= rows_; }
  std::size_t StripIndex(int x, int y) const {
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(stripWidth()) + static_cast<std::size_t>(x - kColumns - 1);
  }
  // The strips and wide marks of rows first..last move with their rows, to
  // start at row target.
  void MoveStripRows(int first, int last, int target) {
    const std::size_t width = static_cast<std::size_t>(stripWidth());
    const auto rowsBegin = wideRows_.begin() + (first - 1);
    const auto rowsEnd = wideRows_.begin() + last;
    const auto cellsBegin = wideCells_.begin() + static_cast<long>(static_cast<std::size_t>(first - 1) * width);
    const auto cellsEnd = wideCells_.begin() + static_cast<long>(static_cast<std::size_t>(last) * width);
    const auto cellsTarget = wideCells_.begin() + static_cast<long>(static_cast<std::size_t>(target - 1) * width);
    if (target < first) {
      std::copy(rowsBegin, rowsEnd, wideRows_.begin() + (target - 1));
      std::copy(cellsBegin, cellsEnd, cellsTarget);
    } else {
      std::copy_backward(rowsBegin, rowsEnd, wideRows_.begin() + (target - 1) + (last - first + 1));
      std::copy_backward(cellsBegin, cellsEnd, cellsTarget + (cellsEnd - cellsBegin));
    }
  }

  int rows_ = 25;
  int wideColumns_ = kColumns;
  std::vector<ScreenCell> cells_;
  std::vector<ScreenCell> wideCells_;
  std::vector<std::uint8_t> wideRows_;
  long droppedWrites_ = 0;
};

}  // namespace selfdoc
