#pragma once
// The text screen: 80 columns by a number of rows of character cells. Cells lie
// row after row, so a run that passes column 80 continues on the next row; a
// write outside the grid is dropped cell by cell. The grid is the truth: every
// backend shows it, and every cell can be read back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace selfdoc {

using TextAttr = std::uint8_t;

struct ScreenCell {
  std::uint8_t ch = ' ';  // code page 437
  TextAttr attr = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

class ScreenGrid {
 public:
  static constexpr int kColumns = 80;

  explicit ScreenGrid(int rows = 25) { resize(rows); }

  int rows() const { return rows_; }
  // Keeps the cells that still fit; new rows are blank in 07h.
  void resize(int rows) {
    rows_ = rows < 1 ? 1 : rows;
    cells_.resize(static_cast<std::size_t>(rows_) * kColumns);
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
  }
  // Every cell of row y becomes cell.
  void FillRow(int y, ScreenCell cell) {
    if (y < 1 || y > rows_) return;
    std::fill_n(cells_.begin() + IndexOf(1, y), kColumns, cell);
  }

  const std::vector<ScreenCell>& cells() const { return cells_; }

 private:
  bool Writable(long index) {
    if (ValidIndex(index)) return true;
    ++droppedWrites_;
    return false;
  }

  int rows_ = 25;
  std::vector<ScreenCell> cells_;
  long droppedWrites_ = 0;
};

}  // namespace selfdoc
