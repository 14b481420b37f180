#include "platform/console.h"

#include <algorithm>

namespace selfdoc {

Console::Console(ScreenGrid& grid, Display& display) : grid_(grid), display_(display) { ResetWindow(); }

void Console::SetWindow(int top, int bottom) {
  // A window that does not fit the grid is pulled into it, so that no write
  // through the console can land outside the grid's rows.
  top = std::clamp(top, 1, grid_.rows());
  bottom = std::clamp(bottom, top, grid_.rows());
  windowTop_ = top;
  windowBottom_ = bottom;
  GotoXY(1, 1);
}

void Console::ResetWindow() { SetWindow(1, grid_.rows()); }

void Console::GridResized() { ResetWindow(); }

void Console::GotoXY(int x, int y) {
  // A position outside the window is ignored, as the classic console does.
  if (x < 1 || x > ScreenGrid::kColumns || y < 1 || y > windowBottom_ - windowTop_ + 1) return;
  cursor_.x = x;
  cursor_.y = windowTop_ + y - 1;
}

int Console::WhereX() const { return cursor_.x; }
int Console::WhereY() const { return cursor_.y - windowTop_ + 1; }

void Console::PlaceCursor(int x, int y) {
  cursor_.x = x;
  cursor_.y = y;
}

void Console::SetCursorShape(std::uint8_t start, std::uint8_t end) {
  cursor_.start = start;
  cursor_.end = end;
}

void Console::WriteChar(char c) {
  // The hardware cursor may have been placed outside the window; writing
  // starts again inside it.
  if (cursor_.y < windowTop_ || cursor_.y > windowBottom_) cursor_.y = std::clamp(cursor_.y, windowTop_, windowBottom_);
  if (cursor_.x < 1 || cursor_.x > ScreenGrid::kColumns) cursor_.x = std::clamp(cursor_.x, 1, ScreenGrid::kColumns);
  switch (c) {
    case '\r':
      cursor_.x = 1;
      return;
    case '\n':
      NewLine();
      return;
    case '\a':
      display_.Bell();
      return;
    case '\b':
      if (cursor_.x > 1) --cursor_.x;
      return;
    default:
      break;
  }
  grid_.SetCellAt(ScreenGrid::IndexOf(cursor_.x, cursor_.y), ScreenCell{static_cast<std::uint8_t>(c), attr_});
  if (cursor_.x < ScreenGrid::kColumns) {
    ++cursor_.x;
  } else {
    cursor_.x = 1;
    NewLine();
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(c);
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::NewLine() {
  if (cursor_.y < windowBottom_) {
    ++cursor_.y;
  } else {
    ScrollWindowUp(windowTop_);
  }
}

// Rows fromRow+1..windowBottom move up one; the window's last row comes in
// blank in the current attribute.
void Console::ScrollWindowUp(int fromRow) {
  grid_.MoveRows(fromRow + 1, fromRow, windowBottom_ - fromRow);
  grid_.FillRow(windowBottom_, ScreenCell{' ', attr_});
  if (fromRow < windowBottom_) display_.NoteScroll(fromRow, windowBottom_, -1);
}

void Console::Clear() {
  for (int y = windowTop_; y <= windowBottom_; ++y) grid_.FillRow(y, ScreenCell{' ', attr_});
  GotoXY(1, 1);
}

void Console::InsertLine() {
  const int row = std::clamp(cursor_.y, windowTop_, windowBottom_);
  grid_.MoveRows(row, row + 1, windowBottom_ - row);
  grid_.FillRow(row, ScreenCell{' ', attr_});
  if (row < windowBottom_) display_.NoteScroll(row, windowBottom_, 1);
}

void Console::DeleteLine() { ScrollWindowUp(std::clamp(cursor_.y, windowTop_, windowBottom_)); }

}  // namespace selfdoc
