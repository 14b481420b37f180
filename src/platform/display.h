#pragma once
// The display a ScreenGrid is shown on: a real terminal on the host, a memory
// display in tests. The grid stays the truth; Present shows it as it stands.

#include <cstdint>

#include "platform/screen_grid.h"

namespace selfdoc {

// The hardware cursor: position on the whole screen (from 1) and its scan
// lines; start 0 and end 0 is a hidden cursor.
struct CursorState {
  int x = 1;
  int y = 1;
  std::uint8_t start = 6;
  std::uint8_t end = 7;
  bool hidden() const { return start == 0 && end == 0; }
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Display {
 public:
  virtual ~Display() = default;

  // Rows the display offers now (the terminal's height on the host).
  virtual int RowCount() const = 0;
  // Columns the display offers now; a display that shows no more than the
  // grid's 80 says 80.
  virtual int ColumnCount() const { return ScreenGrid::kColumns; }
  // Whether it shows colours (a terminal without them, or with NO_COLOR set,
  // does not).
  virtual bool ShowsColour() const = 0;

  // Whether attribute bit 7 blinks (true) or selects a bright background.
  virtual void SetBlink(bool blinking) = 0;

  // Rows top..bottom of the grid moved by one row (up when lines < 0, down when
  // > 0) since the last Present; lets a terminal scroll instead of repainting.
  virtual void NoteScroll(int top, int bottom, int lines) = 0;

  // Shows the grid and the cursor. Called before every wait for a key or time.
  virtual void Present(const ScreenGrid& grid, const CursorState& cursor) = 0;

  virtual void Bell() = 0;

  // The display shows a notice in place of the screen (a terminal too small
  // for it): what the reader types meanwhile is not meant for what is unseen.
  virtual bool ShowsNotice() const { return false; }
};

}  // namespace selfdoc
