#pragma once
// The ScreenGrid shown in a terminal. Each Present sends, in one write, only
// the cells that differ from what the terminal shows, and a scroll the caller
// noted is done by the terminal's own scrolling, so that a one-line scroll
// does not repaint the block. Cells go out in UTF-8 where the terminal's
// locale is UTF-8 (a code page 437 cell as its glyph, a wide character once
// for its two cells), else as ASCII stand-ins of code page 437's characters
// and '?' for the rest. A wide character whose other half is missing (cut by
// an edge, half written over) shows as blanks. Attributes, cursor moves and
// the scroll region change only when they must.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/host/colour_map.h"
#include "platform/host/terminal_session.h"
#include "platform/host/terminal_writer.h"
#include "platform/size_notice.h"

namespace selfdoc {

class TerminalDisplay final : public Display {
 public:
  static constexpr int kMinRows = kMinScreenRows;
  static constexpr int kMaxRows = kMaxScreenRows;

  explicit TerminalDisplay(TerminalSession& session);

  // The terminal's height, kept between kMinRows and kMaxRows.
  int RowCount() const override;
  // The terminal's width (a grid's wide strip can use it past column 80).
  int ColumnCount() const override { return session_.columns(); }
  bool ShowsColour() const override { return depth_ != ColourDepth::kMonochrome; }
  void SetBlink(bool blinking) override;
  bool blinking() const { return blinking_; }
  void NoteScroll(int top, int bottom, int lines) override;
  void Present(const ScreenGrid& grid, const CursorState& cursor) override;
  void Bell() override;
  bool ShowsNotice() const override { return TooSmall(); }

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
  // What a cell shows, as far as it is known: a grid cell (its four bytes:
  // ch | attr << 8 | high << 16), a blank left by an erase or a scroll
  // (kErased + background + 1), or kUnknown.
  using ShownKey = std::int64_t;
  static constexpr int kUnknown = -1;
  static constexpr ShownKey kErased = ShownKey{1} << 32;
  static constexpr ShownKey kNeverShown = -2;  // no cell shows this
  // For each attribute, what a blank cell of it shows as when erased (or
  // kNeverShown: an underline or reverse blank is not erased), and whether
  // any character of it does (drawn invisible).
  struct ErasedAs {
    ShownKey key = kNeverShown;
    bool anyCharacter = false;
  };

  bool TooSmall() const;
  void ShowSizeNotice();
  void StartOver(int rows);
  void ApplyScroll(const PendingScroll& scroll, int rows, const ScreenGrid& grid);
  bool Shows(ShownKey shown, ScreenCell cell) const;
  bool ErasableBlank(ScreenCell cell) const;
  std::string_view Glyph(ScreenCell cell) const;
  bool RewritableInLookInForce(ShownKey shown, ScreenCell cell) const;
  // Up to kShortRun cells between the cursor (at from on row y) and the
  // changed cell at x that already show right, in the attributes in force,
  // are written again where that costs less than the cursor move over them.
  static constexpr int kShortRun = 3;
  void RewriteShortRun(const ScreenCell* cells, ShownKey* shown, int from, int x, int y);
  // True when it blanked the row to the terminal's last column.
  bool DrawRow(const ScreenGrid& grid, int y);
  // DrawRow for a row that may differ from what the terminal shows.
  // spill: 1 where the row's strip shows, so that a wide character on
  // column 80 takes column 81 too.
  bool DrawChangedRow(const ScreenCell* cells, ShownKey* shown, int y, int spill);
  bool SpillsIntoStrip(const ScreenGrid& grid, int y) const;
  // The cells of a row (or strip) as the terminal is to show them: in a
  // UTF-8 locale a wide character whose continuation is not there, a
  // continuation without its character and a character drawn invisible
  // become blanks; outside one every Unicode cell becomes the code page 437
  // cell of its character, or '?', and a continuation a blank. Gives cells
  // itself where the row holds code page 437 cells only. next is the cell
  // after the row (a wide character's second half there completes it).
  const ScreenCell* ResolveRow(const ScreenCell* cells, int count, std::vector<ScreenCell>& out,
                               ScreenCell next = ScreenCell{}) const;
  // Writes the (resolved) cell at x, the cursor there: gives the cells it
  // took. A cluster that a terminal may draw wider than its cells (the parts
  // of an emoji sequence one by one) leaves the cursor's column unknown and
  // marks the cells it may have covered for drawing again; where it would
  // run past the terminal's last column, its first character goes alone.
  int PutCell(const ScreenCell* cells, int count, int x, int y, ShownKey* shown, int spill = 0);
  // The cells past the grid, right of column 80 and below its last row, in
  // the background of the grid row beside them (the text window's, or the
  // title's and the status line's on theirs), so that the document fills a
  // larger terminal.
  int MarginBackground(const ScreenGrid& grid, int y, int rows) const;
  void PaintMargin(const ScreenGrid& grid, int y, int rows);
  // The wide strip of row y past column 80, where the grid marks the row
  // wide; written whole when it differs from what the row shows.
  void DrawStrip(const ScreenGrid& grid, int y);
  void PlaceCursor(const CursorState& cursor, int rows);
  void RebuildLooks();

  TerminalSession& session_;
  ColourDepth depth_;
  bool blinking_ = true;
  int shownRows_ = 0;
  std::vector<ShownKey> shown_;
  // The grid's cells as last drawn, and for each row whether its shown_ row
  // still shows them: a row that is so and has not changed in the grid since
  // needs no look at its cells.
  std::vector<ScreenCell> drawn_;
  std::vector<std::uint8_t> rowDrawn_;
  // The background shown past the grid on each terminal row, kUnknown when
  // not known.
  std::vector<int> margin_;
  // The strip cells shown past column 80 on each terminal row; empty when
  // the row shows none (or what it shows is not known).
  std::vector<std::vector<ScreenCell>> strips_;
  std::vector<PendingScroll> scrolls_;
  bool noticeShown_ = false;
  int noticeColumns_ = 0;
  int noticeLines_ = 0;
  int resumesSeen_ = 0;
  TerminalWriter writer_;
  std::string bell_;
  std::array<TerminalLook, 256> looks_{};      // the look of each attribute
  std::array<ErasedAs, 256> erasedAs_{};
  std::array<std::string, 256> glyphs_{};      // the bytes of each code page 437 character
  std::string glyph_;                          // a Unicode cell's bytes, made as it goes out
  std::vector<ScreenCell> resolved_;
  std::vector<ScreenCell> resolvedStrip_;
};

}  // namespace selfdoc
