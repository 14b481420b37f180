#include "screen/windows.h"

namespace selfdoc {

Windows::Windows(Video& video, Console& console) : video_(video), console_(console) {}

void Windows::InitWindows() { cursorStartLine_ = video_.MonochromeBuffer() ? 12 : 6; }

// Rows of width cells from (x1, r) on; the width is a byte, like the
// coordinates. A run past column 80 goes on at the next row, as in drawing.
void Windows::SaveRect(Rect rect, std::vector<ScreenCell>& buffer) const {
  const auto [x1, y1, x2, y2] = rect;
  const int width = static_cast<std::uint8_t>(x2 - x1 + 1);
  const int rows = y2 >= y1 ? y2 - y1 + 1 : 0;
  buffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), ScreenCell{});
  const ScreenGrid& grid = video_.grid();
  for (int r = 0; r < rows; ++r) {
    const long start = ScreenGrid::IndexOf(x1, y1 + r);
    for (int i = 0; i < width; ++i) {
      buffer[static_cast<std::size_t>(r * width + i)] = grid.CellAt(start + i);
    }
  }
}

// A buffer smaller than the rectangle gives back only the cells it holds.
void Windows::RestoreRect(Rect rect, const std::vector<ScreenCell>& buffer) {
  const auto [x1, y1, x2, y2] = rect;
  const int width = static_cast<std::uint8_t>(x2 - x1 + 1);
  ScreenGrid& grid = video_.grid();
  for (int r = 0; y1 + r <= y2; ++r) {
    const long start = ScreenGrid::IndexOf(x1, y1 + r);
    for (int i = 0; i < width; ++i) {
      const auto at = static_cast<std::size_t>(r * width + i);
      if (at >= buffer.size()) return;
      grid.SetCellAt(start + i, buffer[at]);
    }
  }
}

void Windows::FillRect(Rect rect, std::uint8_t fg, std::uint8_t bg, char ch) {
  const auto [x1, y1, x2, y2] = rect;
  video_.FillAttr(rect, fg, bg);
  const std::string s = RepeatChar(x2 - x1 + 1, ch);
  for (int y = y1; y <= y2; ++y) video_.PutChars(x1, y, s);
  // A fill of whole rows (a full screen drawn over the text) ends their wide
  // strips; the text window marks its rows wide again when it is drawn.
  if (x1 <= 1 && x2 >= ScreenGrid::kColumns) {
    for (int y = y1; y <= y2; ++y) video_.grid().SetWideRow(y, false);
  }
}

void Windows::GetCursorState(int& x, int& y, std::uint8_t& start, std::uint8_t& end) const {
  const CursorState cursor = console_.Cursor();
  x = cursor.x;
  y = cursor.y;
  start = cursor.start & 0x0F;
  end = cursor.end & 0x0F;
}

void Windows::PlaceCursor(int x, int y) { console_.PlaceCursor(x, y); }

void Windows::SetCursorShape(std::uint8_t start, std::uint8_t end) { console_.SetCursorShape(start, end); }

void Windows::ShowCursor() { SetCursorShape(cursorStartLine_, video_.MonochromeBuffer() ? 13 : 7); }

void Windows::HideCursor() { SetCursorShape(0, 0); }

void Windows::OpenWindow(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
  const auto [x1, y1, x2, y2] = rect;
  if (count_ == kMaxWindows) {
    // Refused: nothing saved, nothing drawn; the caller's CloseWindow will
    // take this refusal off instead of a window.
    ++refused_;
    return;
  }
  WindowRecord& record = stack_[static_cast<std::size_t>(count_)];
  ++count_;
  record.x1 = static_cast<std::uint8_t>(x1);
  record.y1 = static_cast<std::uint8_t>(y1);
  record.x2 = static_cast<std::uint8_t>(x2);
  record.y2 = static_cast<std::uint8_t>(y2);
  SaveRect({record.x1, record.y1, record.x2, record.y2}, record.buffer);
  int column = 1;
  int row = 1;
  GetCursorState(column, row, record.cursorStartLine, record.cursorEndLine);
  record.cursorColumn = static_cast<std::uint8_t>(column);
  record.cursorRow = static_cast<std::uint8_t>(row);
  video_.DrawFrame(rect, fg, bg, style);
}

void Windows::CloseWindow() {
  if (refused_ > 0) {
    --refused_;
    return;
  }
  if (count_ == 0) return;
  WindowRecord& record = stack_[static_cast<std::size_t>(count_ - 1)];
  RestoreRect({record.x1, record.y1, record.x2, record.y2}, record.buffer);
  PlaceCursor(record.cursorColumn, record.cursorRow);
  SetCursorShape(record.cursorStartLine, record.cursorEndLine);
  record = WindowRecord{};
  --count_;
}

}  // namespace selfdoc
