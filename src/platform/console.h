#pragma once
// The console: one current attribute, one cursor and a console window (a block
// of rows) inside the ScreenGrid. Text written here lands in the same grid as
// direct drawing. Coordinates are relative to the console window, from 1.

#include <cstdint>
#include <string_view>

#include "platform/display.h"
#include "platform/screen_grid.h"

namespace selfdoc {

class Console {
 public:
  Console(ScreenGrid& grid, Display& display);

  TextAttr Attr() const { return attr_; }
  void SetAttr(TextAttr attr) { attr_ = attr; }

  // Restricts the console window to rows top..bottom of the whole screen
  // (columns 1..80); the cursor goes to the window's top-left cell.
  void SetWindow(int top, int bottom);
  // The whole screen again.
  void ResetWindow();
  int WindowTop() const { return windowTop_; }
  int WindowBottom() const { return windowBottom_; }

  // Cursor in console-window coordinates.
  void GotoXY(int x, int y);
  int WhereX() const;
  int WhereY() const;

  // The hardware cursor on the whole screen.
  CursorState Cursor() const { return cursor_; }
  void PlaceCursor(int x, int y);
  void SetCursorShape(std::uint8_t start, std::uint8_t end);

  // Writes at the cursor in the current attribute. CR goes to column 1, LF to
  // the next row; past column 80 the text wraps, past the window's last row the
  // window scrolls up.
  void Write(std::string_view text);
  void WriteChar(char c);
  void WriteLine(std::string_view text);  // text and a line end

  // Blanks the console window in the current attribute; cursor to its top-left.
  void Clear();
  // Inserts a blank row at the cursor's row (rows below move down, the last is
  // lost) or deletes the cursor's row (rows below move up, a blank comes in).
  void InsertLine();
  void DeleteLine();

  // The grid changed its row count: the window becomes the whole screen.
  void GridResized();

  ScreenGrid& grid() { return grid_; }
  const ScreenGrid& grid() const { return grid_; }
  Display& display() { return display_; }

  // Shows the grid and the cursor on the display.
  void Present() { display_.Present(grid_, cursor_); }

 private:
  void NewLine();
  void ScrollWindowUp(int fromRow);

  ScreenGrid& grid_;
  Display& display_;
  TextAttr attr_ = 0x07;
  int windowTop_ = 1;
  int windowBottom_ = 25;
  CursorState cursor_{};
};

}  // namespace selfdoc
