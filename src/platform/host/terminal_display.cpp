#include "platform/host/terminal_display.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <cstdlib>

#include "platform/host/cp437_glyphs.h"

namespace selfdoc {
namespace {

constexpr int kColumns = ScreenGrid::kColumns;

int CellKey(ScreenCell cell) { return cell.ch | (cell.attr << 8); }

attr_t CursesAttributes(const TerminalLook& look) {
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.underline) attributes |= A_UNDERLINE;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.blink) attributes |= A_BLINK;
  return attributes;
}

}  // namespace

std::string SizeNotice(int columns, int rows) {
  return "This document needs a terminal of at least " + std::to_string(kColumns) + " x " +
         std::to_string(TerminalDisplay::kMinRows) + "; this one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + ".";
}

TerminalDisplay::TerminalDisplay(TerminalSession& session)
    : session_(session),
      depth_(session.depth()),
      videoMode_(session.depth() == ColourDepth::kMonochrome ? 7 : 3) {}

int TerminalDisplay::RowCount() const { return std::clamp(session_.lines(), kMinRows, kMaxRows); }

AdapterKind TerminalDisplay::Adapter() const {
  return depth_ == ColourDepth::kMonochrome ? AdapterKind::kMda : AdapterKind::kVgaColour;
}

bool TerminalDisplay::EgaOrVga() const { return depth_ != ColourDepth::kMonochrome; }

void TerminalDisplay::SetVideoMode(std::uint8_t mode) {
  // The terminal offers one text mode: 80-column colour (3) or monochrome (7).
  const std::uint8_t native = depth_ == ColourDepth::kMonochrome ? 7 : 3;
  if (mode == native) videoMode_ = mode;
}

void TerminalDisplay::SetBlink(bool blinking) {
  if (blinking == blinking_) return;
  blinking_ = blinking;
  // Every cell with bit 7 changes its look; let the diff find them.
  std::fill(shown_.begin(), shown_.end(), kUnknown);
}

void TerminalDisplay::NoteScroll(int top, int bottom, int lines) {
  if (lines != 0) scrolls_.push_back({top, bottom, lines});
}

void TerminalDisplay::Bell() { beep(); }

void TerminalDisplay::Resized() {
  noticeShown_ = false;
  Invalidate();
}

void TerminalDisplay::Invalidate() {
  shownRows_ = 0;
  shown_.clear();
  scrolls_.clear();
  cursorVisibility_ = -1;
  clearok(curscr, TRUE);
}

bool TerminalDisplay::TooSmall() const { return session_.columns() < kColumns || session_.lines() < kMinRows; }

void TerminalDisplay::ShowSizeNotice() {
  if (noticeShown_ && noticeColumns_ == COLS && noticeLines_ == LINES) return;
  noticeShown_ = true;
  noticeColumns_ = COLS;
  noticeLines_ = LINES;
  shownRows_ = 0;
  const std::string notice = SizeNotice(COLS, LINES);
  const int length = std::min(static_cast<int>(notice.size()), COLS);
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddnstr(stdscr, LINES / 2, (COLS - length) / 2, notice.c_str(), length);
  curs_set(0);
  cursorVisibility_ = 0;
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalDisplay::ApplyScroll(const PendingScroll& scroll, int rows) {
  const int top = std::max(scroll.top, 1);
  const int bottom = std::min(scroll.bottom, rows);
  const int height = bottom - top + 1;
  const int up = -scroll.lines;  // rows the block moves up; negative is down
  auto row = [&](int y) { return shown_.begin() + (y - 1) * kColumns; };
  if (height < 2 || std::abs(up) >= height || top != scroll.top || bottom != scroll.bottom) {
    // Not a scroll the terminal can do: repaint whatever of the block is shown.
    if (height > 0) std::fill(row(top), row(bottom + 1), kUnknown);
    return;
  }
  scrollok(stdscr, TRUE);
  wsetscrreg(stdscr, top - 1, bottom - 1);
  wscrl(stdscr, up);
  wsetscrreg(stdscr, 0, LINES - 1);
  scrollok(stdscr, FALSE);
  if (up > 0) {
    std::copy(row(top + up), row(bottom + 1), row(top));
    std::fill(row(bottom + 1 - up), row(bottom + 1), kUnknown);
  } else {
    std::copy_backward(row(top), row(bottom + 1 + up), row(bottom + 1));
    std::fill(row(top), row(top - up), kUnknown);
  }
}

short TerminalDisplay::PairFor(int fg, int bg) {
  short& pair = pairs_[static_cast<std::size_t>(fg * 16 + bg)];
  if (pair == 0 && nextPair_ < COLOR_PAIRS) {
    init_pair(nextPair_, static_cast<short>(fg), static_cast<short>(bg));
    pair = nextPair_++;
  }
  return pair;  // 0, the terminal's own colours, once it has no pair left
}

void TerminalDisplay::DrawCell(int x, int y, ScreenCell cell) {
  const TerminalLook look = LookOf(cell.attr, depth_, blinking_);
  wchar_t glyph[2] = {L' ', L'\0'};
  if (!look.invisible) {
    glyph[0] = session_.utf8() ? static_cast<wchar_t>(GlyphOf(cell.ch))
                               : static_cast<wchar_t>(AsciiStandIn(cell.ch));
  }
  const short pair = depth_ == ColourDepth::kMonochrome ? 0 : PairFor(look.fg, look.bg);
  cchar_t shown;
  setcchar(&shown, glyph, CursesAttributes(look), pair, nullptr);
  mvwadd_wch(stdscr, y - 1, x - 1, &shown);
}

void TerminalDisplay::PlaceCursor(const CursorState& cursor, int rows) {
  const bool hidden = cursor.hidden();
  // A tall shape (more than half the cell) shows as the terminal's block.
  const int visibility = hidden ? 0 : (cursor.end - cursor.start >= 3 ? 2 : 1);
  if (visibility != cursorVisibility_) {
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursorVisibility_ = visibility;
  }
  leaveok(stdscr, hidden ? TRUE : FALSE);
  if (!hidden) wmove(stdscr, std::clamp(cursor.y, 1, rows) - 1, std::clamp(cursor.x, 1, kColumns) - 1);
}

void TerminalDisplay::Present(const ScreenGrid& grid, const CursorState& cursor) {
  if (!session_.active()) return;  // given back; the next Resume repaints
  if (TooSmall()) {
    scrolls_.clear();
    ShowSizeNotice();
    return;
  }
  noticeShown_ = false;
  const int rows = std::min(grid.rows(), session_.lines());
  if (rows != shownRows_) {
    // Rows below the grid and columns right of 80 stay blank.
    werase(stdscr);
    shownRows_ = rows;
    shown_.assign(static_cast<std::size_t>(rows) * kColumns, kUnknown);
    scrolls_.clear();
  }
  for (const PendingScroll& scroll : scrolls_) ApplyScroll(scroll, rows);
  scrolls_.clear();
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= kColumns; ++x) {
      const ScreenCell cell = grid.Cell(x, y);
      int& shown = shown_[static_cast<std::size_t>((y - 1) * kColumns + (x - 1))];
      if (shown == CellKey(cell)) continue;
      DrawCell(x, y, cell);
      shown = CellKey(cell);
    }
  }
  PlaceCursor(cursor, rows);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace selfdoc
