#pragma once
// The ScreenGrid shown in a terminal. Each Present sends only the cells that
// changed since the last one, and a scroll the caller noted is done by the
// terminal's own scrolling, so that a one-line scroll does not repaint the
// block. Cells go out as the glyphs of their code page 437 bytes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/colour_map.h"
#include "platform/host/terminal_session.h"

namespace selfdoc {

// The line shown instead of the grid on a terminal that is too small.
std::string SizeNotice(int columns, int rows);

class TerminalDisplay final : public Display {
 public:
  static constexpr int kMinRows = 12;
  static constexpr int kMaxRows = 255;

  explicit TerminalDisplay(TerminalSession& session);

  // The terminal's height, kept between kMinRows and kMaxRows.
  int RowCount() const override;
  AdapterKind Adapter() const override;
  bool EgaOrVga() const override;
  std::uint8_t VideoMode() const override { return videoMode_; }
  void SetVideoMode(std::uint8_t mode) override;
  void SetBlink(bool blinking) override;
  bool blinking() const { return blinking_; }
  void NoteScroll(int top, int bottom, int lines) override;
  void Present(const ScreenGrid& grid, const CursorState& cursor) override;
  void Bell() override;

  // The terminal changed its size: forget what it shows.
  void Resized();
  // Paint every cell at the next Present (after a program ran).
  void Invalidate();
  // Gives the terminal back (idempotent); for the exit chain.
  void RestoreTerminal() { session_.RestoreTerminal(); }
  TerminalSession& session() { return session_; }

 private:
  struct PendingScroll {
    int top;
    int bottom;
    int lines;
  };
  static constexpr int kUnknown = -1;  // a cell whose look on the terminal is not known

  bool TooSmall() const;
  void ShowSizeNotice();
  void ApplyScroll(const PendingScroll& scroll, int rows);
  void DrawCell(int x, int y, ScreenCell cell);
  void PlaceCursor(const CursorState& cursor, int rows);
  short PairFor(int fg, int bg);

  TerminalSession& session_;
  ColourDepth depth_;
  std::uint8_t videoMode_;
  bool blinking_ = true;
  int shownRows_ = 0;
  std::vector<int> shown_;  // what each cell shows: ch | attr << 8, or kUnknown
  std::vector<PendingScroll> scrolls_;
  bool noticeShown_ = false;
  int noticeColumns_ = 0;
  int noticeLines_ = 0;
  int cursorVisibility_ = -1;
  std::array<short, 256> pairs_{};  // terminal fg * 16 + bg -> colour pair, 0 unset
  short nextPair_ = 1;
};

}  // namespace selfdoc
