#pragma once
// The ScreenGrid shown in the console's window. Each Present compares the
// grid with what the window shows and writes the rows from the first to the
// last that differ as one block of cells; the cursor is placed and shaped
// only when it changes. Columns past 80 and rows below the grid carry the
// background beside them, as on a wide terminal. A window narrower than 80 columns or lower than 12
// rows shows a line that says so instead.

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/size_notice.h"
#include "platform/windows/console_look.h"
#include "platform/windows/console_session.h"

namespace selfdoc {

class ConsoleDisplay final : public Display {
 public:
  static constexpr int kMinRows = kMinScreenRows;
  static constexpr int kMaxRows = kMaxScreenRows;

  // colour: false shows the monochrome looks (NO_COLOR set); glyphs: what
  // the console can draw (console_look.h).
  // surrogatePairs: the console takes characters beyond the Basic
  // Multilingual Plane (ConsoleTakesSurrogatePairs).
  ConsoleDisplay(ConsoleSession& session, bool colour, ConsoleGlyphs glyphs = ConsoleGlyphs::kUnicode,
                 bool surrogatePairs = false);

  int RowCount() const override;
  bool ShowsColour() const override { return colour_; }
  void SetBlink(bool blinking) override { blinking_ = blinking; }
  bool blinking() const { return blinking_; }
  // The block write of the changed rows covers a scroll as well.
  void NoteScroll(int, int, int) override {}
  void Present(const ScreenGrid& grid, const CursorState& cursor) override;
  void Bell() override;
  bool ShowsNotice() const override { return TooSmall(); }

  // The window changed its size: forget what it shows.
  void Resized();
  // Paint every cell at the next Present.
  void Invalidate();

  // The console's cursor size (percent) for the PC cursor's scan lines.
  static int CursorPercent(const CursorState& cursor);

 private:
  bool TooSmall() const;
  void ShowSizeNotice();
  void PlaceCursor(const CursorState& cursor);
  ConsoleCell MarginCell(const ScreenGrid& grid, int y, int rows) const;

  ConsoleSession& session_;
  bool colour_;
  ConsoleGlyphs glyphs_;
  bool surrogatePairs_;
  bool blinking_ = true;
  std::vector<ConsoleCell> shown_;  // what the window shows; empty: unknown
  ConsoleRect shownWindow_{};
  bool noticeShown_ = false;
  int resumesSeen_ = 0;
  bool cursorKnown_ = false;
  CursorState shownCursor_{};
};

}  // namespace selfdoc
