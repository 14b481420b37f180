/*
 * Draws the text grid into the console window by building the whole picture wanted, comparing it
 * with the one last written and sending the rows that span the differences. Present drives this:
 * it forgets the old picture after a resume or a window change, shows a notice instead when the
 * window is too small, and places the cursor last. The shown members record what the console was
 * last given, and Invalidate makes the next Present write the full window and the cursor again.
 */
#include "platform/windows/console_display.h"

#include <algorithm>

#include "platform/windows/console_look.h"

namespace selfdoc {

namespace {

constexpr ConsoleCell kBlank{u' ', 0x07};

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

ConsoleDisplay::ConsoleDisplay(ConsoleSession& session, bool colour, ConsoleGlyphs glyphs, bool surrogatePairs)
    : session_(session), colour_(colour), glyphs_(glyphs), surrogatePairs_(surrogatePairs) {}

// A window shorter than kMinRows still counts as kMinRows here; TooSmall then keeps Present from
// drawing the grid.
int ConsoleDisplay::RowCount() const { return std::clamp(session_.lines(), kMinRows, kMaxRows); }

bool ConsoleDisplay::TooSmall() const {
  return session_.columns() < ScreenGrid::kColumns || session_.lines() < kMinRows;
}

void ConsoleDisplay::Resized() { Invalidate(); }

void ConsoleDisplay::Invalidate() {
  // Present takes an empty picture as differing in every row.
  shown_.clear();
  cursorKnown_ = false;
}

int ConsoleDisplay::CursorPercent(const CursorState& cursor) {
  // The PC's text cell has eight scan lines; a start past the end wraps round
  // to a block.
  const int lines = cursor.end >= cursor.start ? cursor.end - cursor.start + 1 : 8;
  return std::clamp(lines * 100 / 8, 1, 100);
}

void ConsoleDisplay::ShowSizeNotice() {
  if (noticeShown_ && shownWindow_ == session_.window()) return;
  noticeShown_ = true;
  shownWindow_ = session_.window();
  const ConsoleRect& window = session_.window();
  std::vector<ConsoleCell> cells(static_cast<std::size_t>(window.width()) * static_cast<std::size_t>(window.height()),
                                 kBlank);
  const std::string notice = SizeNotice("window", window.width(), window.height());
  // Cut to the window's width, so the centring below never yields a negative column.
  const int length = std::min(static_cast<int>(notice.size()), window.width());
  const int row = window.height() / 2;
  const int column = (window.width() - length) / 2;
  for (int i = 0; i < length; ++i) {
    cells[static_cast<std::size_t>(row * window.width() + column + i)].ch = static_cast<char16_t>(notice[static_cast<std::size_t>(i)]);
  }
  session_.WriteCells(window, cells);
  session_.api().SetCursorInfo(ConsoleCursorInfo{shownCursor_.hidden() ? 25 : CursorPercent(shownCursor_), false});
  // The notice has overwritten the cells and hidden the cursor, so the remembered picture and
  // cursor no longer hold.
  Invalidate();
}

ConsoleCell ConsoleDisplay::MarginCell(const ScreenGrid& grid, int y, int rows) const {
  // Past column 80 a row carries its last cell's background, as a wide
  // terminal shows it; below the grid, the text window's, from the row above
  // the status line. Only the background: a blank shows no foreground, and
  // an underscore would draw a line.
  if (rows < 1) return kBlank;
  // With 25 grid rows, row 26 and those below it look at row 24; the lower bound of 1 covers a
  // grid of a single row.
  const int beside = y <= rows ? y : std::max(rows - 1, 1);
  const std::uint16_t look = ConsoleAttribute(grid.Cell(ScreenGrid::kColumns, beside).attr, colour_, blinking_);
  // The mask keeps the background half of the attribute: 0x1E becomes 0x17.
  return ConsoleCell{u' ', static_cast<std::uint16_t>((look & 0xF0) | 0x07)};
}

void ConsoleDisplay::Present(const ScreenGrid& grid, const CursorState& cursor) {
  if (!session_.active()) return;
  if (session_.resumeCount() != resumesSeen_) {
    resumesSeen_ = session_.resumeCount();
    Invalidate();
  }
  if (TooSmall()) {
    ShowSizeNotice();
    return;
  }
  noticeShown_ = false;
  const ConsoleRect& window = session_.window();
  const int width = window.width();
  const int height = window.height();
  // This must come before the comparison below: shown_ is laid out by the old window's width and
  // height, so with another size it would pair the wrong cells or be read past its end.
  if (!(shownWindow_ == window)) {
    shownWindow_ = window;
    Invalidate();
  }
  std::vector<ConsoleCell> wanted(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlank);
  const int rows = std::min(grid.rows(), height);
  for (int y = 1; y <= height; ++y) {
    ConsoleCell* const row = wanted.data() + static_cast<std::ptrdiff_t>(y - 1) * width;
    // A grid row is margin only after its last column; a row below the grid is margin from column
    // 0. In a window exactly as wide as the grid the fill for a grid row is empty.
    const int from = y <= rows ? ScreenGrid::kColumns : 0;
    if (y <= rows) {
      const ScreenCell* cells = grid.cells().data() + static_cast<std::ptrdiff_t>(y - 1) * ScreenGrid::kColumns;
      ConsoleRowOf(cells, std::min(ScreenGrid::kColumns, width), row, colour_, blinking_, glyphs_, surrogatePairs_);
    }
    std::fill(row + std::min(from, width), row + width, MarginCell(grid, y, rows));
  }
  // The rows from the first to the last that differ, in one write.
  int first = -1;
  int last = -1;
  for (int y = 0; y < height; ++y) {
    const auto row = wanted.begin() + static_cast<std::ptrdiff_t>(y) * width;
    const bool same = !shown_.empty() && std::equal(row, row + width, shown_.begin() + static_cast<std::ptrdiff_t>(y) * width);
    if (same) continue;
    if (first < 0) first = y;
    last = y;
  }
  if (first >= 0) {
    // Unchanged rows in between go along: differences in rows 3 and 10 send all eight rows from 3
    // to 10.
    const std::vector<ConsoleCell> block(wanted.begin() + static_cast<std::ptrdiff_t>(first) * width,
                                         wanted.begin() + static_cast<std::ptrdiff_t>(last + 1) * width);
    // Window rows become buffer rows by adding window.top, since the window may sit far down in
    // the scrollback.
    if (session_.WriteCells(ConsoleRect{window.left, window.top + first, window.right, window.top + last}, block)) {
      shown_ = std::move(wanted);
    } else {
      // After a failed write the console's content is unknown, so the next Present starts from
      // nothing.
      shown_.clear();
    }
  }
  PlaceCursor(cursor);
}

void ConsoleDisplay::PlaceCursor(const CursorState& cursor) {
  if (cursorKnown_ && cursor == shownCursor_) return;
  const ConsoleRect& window = session_.window();
  // A cursor outside the grid's columns or the window's rows is hidden and its position left
  // alone.
  const bool visible = !cursor.hidden() && cursor.x >= 1 && cursor.x <= ScreenGrid::kColumns && cursor.y >= 1 &&
                       cursor.y <= window.height();
  // The grid's cursor counts from 1 and the buffer from 0: y = 1 with window.top = 100 is buffer
  // row 100.
  if (visible) session_.api().SetCursorPosition(window.left + cursor.x - 1, window.top + cursor.y - 1);
  // A hidden cursor still needs a size from 1 to 100, hence the fixed 25.
  session_.api().SetCursorInfo(ConsoleCursorInfo{cursor.hidden() ? 25 : CursorPercent(cursor), visible});
  shownCursor_ = cursor;
  cursorKnown_ = true;
}

void ConsoleDisplay::Bell() { session_.api().WriteText(Widen("\a")); }

}  // namespace selfdoc
