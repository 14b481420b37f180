#include "platform/host/terminal_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/unicode/cp437_text.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {
namespace {

constexpr int kColumns = ScreenGrid::kColumns;
// Rows of cells are compared as bytes.
static_assert(sizeof(ScreenCell) == 4);

std::int64_t CellKey(ScreenCell cell) {
  return static_cast<std::int64_t>(cell.ch) | (static_cast<std::int64_t>(cell.attr) << 8) |
         (static_cast<std::int64_t>(cell.high) << 16);
}

// A blank of code page 437 (a Unicode cell's ch is only part of its code).
bool BlankCharacter(ScreenCell cell) { return !cell.IsUnicode() && (cell.ch == ' ' || cell.ch == 0x00); }

// The code page 437 byte that stands for a Unicode cell's character outside
// a UTF-8 locale, '?' where the code page lacks it.
std::uint8_t Cp437StandIn(ScreenCell cell) {
  std::optional<std::uint8_t> byte;
  if (cell.kind() == ScreenCell::Kind::kCluster) {
    const std::optional<std::string> bytes = EncodeCp437Exactly(CellText(cell));
    if (bytes && bytes->size() == 1) byte = static_cast<std::uint8_t>((*bytes)[0]);
  } else {
    byte = Cp437ByteOf(cell.code());
  }
  return byte && *byte != 0 ? *byte : '?';
}

// The first code point of a cell's text alone.
std::string FirstCodePoint(std::string_view text) {
  std::string out;
  if (!text.empty()) AppendCodePoint(out, DecodeUtf8At(text, 0).ch);
  return out;
}

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalSession& session)
    : session_(session),
      depth_(session.depth()),
      writer_(session.description(), session.columns()),
      bell_(session.description().String(Capability::kBel)) {
  for (int ch = 0; ch < 256; ++ch) {
    const auto byte = static_cast<std::uint8_t>(ch);
    glyphs_[static_cast<std::size_t>(ch)] =
        session_.utf8() ? GlyphUtf8(byte) : std::string(1, AsciiStandIn(byte));
  }
  RebuildLooks();
}

void TerminalDisplay::RebuildLooks() {
  for (int attr = 0; attr < 256; ++attr) {
    const TerminalLook look = LookOf(static_cast<TextAttr>(attr), depth_, blinking_);
    looks_[static_cast<std::size_t>(attr)] = look;
    const bool erasable = !look.underline && !look.reverse;
    erasedAs_[static_cast<std::size_t>(attr)] = {erasable ? kErased + look.bg + 1 : kNeverShown, look.invisible};
  }
}

int TerminalDisplay::RowCount() const { return std::clamp(session_.lines(), kMinRows, kMaxRows); }

void TerminalDisplay::SetBlink(bool blinking) {
  if (blinking == blinking_) return;
  blinking_ = blinking;
  RebuildLooks();
  // Every cell with bit 7 changes its look; let the diff find them.
  for (ShownKey& shown : shown_) {
    if (shown >= 0 && shown < kErased && (shown & 0x8000) != 0) shown = kUnknown;
  }
  std::fill(rowDrawn_.begin(), rowDrawn_.end(), 0);
}

void TerminalDisplay::NoteScroll(int top, int bottom, int lines) {
  if (lines == 0) return;
  // Scrolls of one block between two presents (keys that came together) are
  // one scroll by their sum.
  if (!scrolls_.empty() && scrolls_.back().top == top && scrolls_.back().bottom == bottom) {
    scrolls_.back().lines += lines;
    if (scrolls_.back().lines == 0) scrolls_.pop_back();
    return;
  }
  scrolls_.push_back({top, bottom, lines});
}

void TerminalDisplay::Bell() {
  writer_.Bytes(bell_);
  writer_.Flush(session_.outputFd());
}

void TerminalDisplay::Resized() {
  noticeShown_ = false;
  Invalidate();
}

void TerminalDisplay::Invalidate() {
  shownRows_ = 0;
  shown_.clear();
  drawn_.clear();
  rowDrawn_.clear();
  margin_.clear();
  strips_.clear();
  scrolls_.clear();
}

bool TerminalDisplay::TooSmall() const { return session_.columns() < kColumns || session_.lines() < kMinRows; }

void TerminalDisplay::StartOver(int rows) {
  // Clearing with the attributes normal leaves the terminal's own background.
  writer_.Forget();
  writer_.ClearScreen();
  // A known scroll region lets rows be reached by line feeds.
  if (rows > 0) writer_.ResetScrollRegion(session_.lines());
  shownRows_ = rows;
  shown_.assign(static_cast<std::size_t>(rows) * kColumns, kErased);
  drawn_.assign(shown_.size(), ScreenCell{});
  rowDrawn_.assign(static_cast<std::size_t>(rows), 0);
  // Cleared in the terminal's own background.
  margin_.assign(static_cast<std::size_t>(std::max(session_.lines(), 0)), -1);
  strips_.assign(margin_.size(), {});
  scrolls_.clear();
}

void TerminalDisplay::ShowSizeNotice() {
  const int columns = session_.columns();
  const int lines = session_.lines();
  if (noticeShown_ && noticeColumns_ == columns && noticeLines_ == lines) return;
  noticeShown_ = true;
  noticeColumns_ = columns;
  noticeLines_ = lines;
  StartOver(0);
  shownRows_ = 0;
  const std::string notice = SizeNotice("terminal", columns, lines);
  const int length = std::min(static_cast<int>(notice.size()), columns);
  writer_.SetColumns(columns);
  writer_.SetCursorVisibility(0);
  writer_.MoveTo((columns - length) / 2 + 1, lines / 2 + 1);
  writer_.Bytes(std::string_view(notice).substr(0, static_cast<std::size_t>(length)));
  writer_.Forget();  // the cursor stands after the notice
  writer_.Flush(session_.outputFd());
}

void TerminalDisplay::ApplyScroll(const PendingScroll& scroll, int rows, const ScreenGrid& grid) {
  const int top = std::max(scroll.top, 1);
  const int bottom = std::min(scroll.bottom, rows);
  const int height = bottom - top + 1;
  const int up = -scroll.lines;  // rows the block moves up; negative is down
  auto row = [&](int y) { return shown_.begin() + (y - 1) * kColumns; };
  auto drawn = [&](int y) { return drawn_.begin() + (y - 1) * kColumns; };
  auto rowDrawn = [&](int y) { return rowDrawn_.begin() + (y - 1); };
  // A block moved by its height or more keeps nothing in view: its rows are
  // drawn over what the terminal shows, as any other change is.
  if (std::abs(up) >= height && top == scroll.top && bottom == scroll.bottom) return;
  const bool possible = height >= 2 && std::abs(up) < height && top == scroll.top && bottom == scroll.bottom;
  if (possible) {
    // Scrolled-in rows take the background in force (some terminals do so
    // whatever their entry says), and some terminals give them the other
    // attributes in force too: colours alone. With bce the colours of the
    // row coming in, so that its blanks need not be written; otherwise, and
    // on a terminal wider than the grid (whose columns past 80 stay as they
    // are), the terminal's own.
    TerminalLook erase;
    if (writer_.backColourErase() && session_.columns() == kColumns) {
      const int incoming = up > 0 ? bottom + 1 - up : top;
      erase.fg = looks_[grid.Cell(1, incoming).attr].fg;
      erase.bg = looks_[grid.Cell(1, incoming).attr].bg;
    }
    writer_.SetLook(erase);
  }
  if (!possible || !writer_.Scroll(top, bottom, up)) {
    // Not a scroll the terminal can do: repaint whatever of the block is shown.
    if (height > 0) {
      std::fill(row(top), row(bottom + 1), kUnknown);
      std::fill(rowDrawn(top), rowDrawn(bottom + 1), 0);
      if (strips_.size() < static_cast<std::size_t>(bottom)) strips_.resize(static_cast<std::size_t>(bottom));
      for (int y = top; y <= bottom; ++y) strips_[static_cast<std::size_t>(y - 1)].clear();
    }
    return;
  }
  if (margin_.size() < static_cast<std::size_t>(bottom)) margin_.resize(static_cast<std::size_t>(bottom), kUnknown);
  if (strips_.size() < static_cast<std::size_t>(bottom)) strips_.resize(static_cast<std::size_t>(bottom));
  auto strip = [&](int y) { return strips_.begin() + (y - 1); };
  const std::optional<int> background = writer_.EraseBackground();
  const ShownKey blank = background ? kErased + *background + 1 : kUnknown;
  // The rows move whole, their parts past column 80 too; those scrolled in
  // are painted again.
  auto margin = [&](int y) { return margin_.begin() + (y - 1); };
  if (up > 0) {
    std::copy(row(top + up), row(bottom + 1), row(top));
    std::fill(row(bottom + 1 - up), row(bottom + 1), blank);
    std::copy(margin(top + up), margin(bottom + 1), margin(top));
    std::fill(margin(bottom + 1 - up), margin(bottom + 1), kUnknown);
    std::move(strip(top + up), strip(bottom + 1), strip(top));
    for (auto it = strip(bottom + 1 - up); it != strip(bottom + 1); ++it) it->clear();
    std::copy(drawn(top + up), drawn(bottom + 1), drawn(top));
    std::copy(rowDrawn(top + up), rowDrawn(bottom + 1), rowDrawn(top));
    std::fill(rowDrawn(bottom + 1 - up), rowDrawn(bottom + 1), 0);
  } else {
    std::copy_backward(row(top), row(bottom + 1 + up), row(bottom + 1));
    std::fill(row(top), row(top - up), blank);
    std::copy_backward(margin(top), margin(bottom + 1 + up), margin(bottom + 1));
    std::fill(margin(top), margin(top - up), kUnknown);
    std::move_backward(strip(top), strip(bottom + 1 + up), strip(bottom + 1));
    for (auto it = strip(top); it != strip(top - up); ++it) it->clear();
    std::copy_backward(drawn(top), drawn(bottom + 1 + up), drawn(bottom + 1));
    std::copy_backward(rowDrawn(top), rowDrawn(bottom + 1 + up), rowDrawn(bottom + 1));
    std::fill(rowDrawn(top), rowDrawn(top - up), 0);
  }
}

std::string_view TerminalDisplay::Glyph(ScreenCell cell) const {
  return looks_[cell.attr].invisible ? std::string_view(" ") : std::string_view(glyphs_[cell.ch]);
}

bool TerminalDisplay::ErasableBlank(ScreenCell cell) const {
  const TerminalLook& look = looks_[cell.attr];
  return (BlankCharacter(cell) || look.invisible) && !look.underline && !look.reverse;
}

bool TerminalDisplay::Shows(ShownKey shown, ScreenCell cell) const {
  if (shown == CellKey(cell)) return true;
  // An erased cell has the background it was erased with and no foreground.
  const ErasedAs& erased = erasedAs_[cell.attr];
  return shown == erased.key && (BlankCharacter(cell) || erased.anyCharacter);
}

bool TerminalDisplay::RewritableInLookInForce(ShownKey shown, ScreenCell cell) const {
  const std::optional<TerminalLook>& inForce = writer_.look();
  if (!inForce || !Shows(shown, cell)) return false;
  if (looks_[cell.attr] == *inForce) return true;
  // A blank shows the same in any foreground.
  return ErasableBlank(cell) && !inForce->underline && !inForce->reverse && inForce->bg == looks_[cell.attr].bg &&
         !looks_[cell.attr].invisible;
}

void TerminalDisplay::RewriteShortRun(const ScreenCell* cells, ShownKey* shown, int from, int x, int y) {
  std::size_t bytes = 0;
  for (int i = from; i < x; ++i) {
    // Unicode cells are left to the cursor move: their bytes are made as they go.
    if (cells[i - 1].IsUnicode() || !RewritableInLookInForce(shown[i - 1], cells[i - 1])) return;
    bytes += Glyph(cells[i - 1]).size();
  }
  if (bytes >= writer_.rowMoveFloor() && bytes >= writer_.MoveCost(x, y)) return;
  for (int i = from; i < x; ++i) {
    writer_.Put(Glyph(cells[i - 1]));
    if (looks_[cells[i - 1].attr] == *writer_.look()) shown[i - 1] = CellKey(cells[i - 1]);
  }
}

bool TerminalDisplay::DrawRow(const ScreenGrid& grid, int y) {
  const ScreenCell* cells = grid.cells().data() + (y - 1) * kColumns;
  ScreenCell* drawn = drawn_.data() + (y - 1) * kColumns;
  const auto rowDrawn = rowDrawn_.begin() + (y - 1);
  // A wide character on column 80 of a row whose strip shows may go on past
  // it: what the strip holds, and whether it shows, decide how it shows.
  const bool spills = SpillsIntoStrip(grid, y);
  const bool edgeCharacter = cells[kColumns - 1].IsUnicode();
  if (*rowDrawn != 0 && !edgeCharacter && std::memcmp(cells, drawn, sizeof(ScreenCell) * kColumns) == 0) return false;
  // Every cell of the row shows right after it is drawn.
  const ScreenCell next = spills ? grid.WideCell(kColumns + 1, y) : ScreenCell{};
  ShownKey& shownLast = shown_[static_cast<std::size_t>(y) * kColumns - 1];
  const ShownKey lastBefore = shownLast;
  const bool erasedToEnd =
      DrawChangedRow(ResolveRow(cells, kColumns, resolved_, next), shown_.data() + (y - 1) * kColumns, y, spills ? 1 : 0);
  // Column 80 drawn again may have taken the strip's first cell with it (or
  // left it): the strip is drawn again.
  if (spills && shownLast != lastBefore && static_cast<std::size_t>(y) <= strips_.size()) {
    strips_[static_cast<std::size_t>(y - 1)].clear();
  }
  std::copy(cells, cells + kColumns, drawn);
  *rowDrawn = 1;
  return erasedToEnd;
}

bool TerminalDisplay::SpillsIntoStrip(const ScreenGrid& grid, int y) const {
  return grid.WideRow(y) && std::min(grid.wideColumns(), session_.columns()) > kColumns;
}

const ScreenCell* TerminalDisplay::ResolveRow(const ScreenCell* cells, int count, std::vector<ScreenCell>& out,
                                              ScreenCell next) const {
  int first = 0;
  while (first < count && !cells[first].IsUnicode()) ++first;
  if (first == count) return cells;
  out.assign(cells, cells + count);
  for (int i = first; i < count;) {
    const ScreenCell cell = cells[i];
    if (!cell.IsUnicode()) {
      ++i;
    } else if (!session_.utf8()) {
      out[static_cast<std::size_t>(i++)] = ScreenCell{cell.IsContinuation() ? std::uint8_t{' '} : Cp437StandIn(cell), cell.attr};
    } else if (cell.IsContinuation()) {
      out[static_cast<std::size_t>(i++)] = ScreenCell{' ', cell.attr};  // its character is gone
    } else {
      const int width = CellWidth(cell);
      int whole = 1;
      while (whole < width && i + whole < count && cells[i + whole].IsContinuation() && cells[i + whole].code() == cell.code()) {
        ++whole;
      }
      // The row's last character may go on in the cell after the row.
      const bool goesOn = i + whole == count && whole + 1 == width && next.IsContinuation() && next.code() == cell.code();
      if ((whole < width && !goesOn) || looks_[cell.attr].invisible) {
        for (int k = 0; k < whole; ++k) out[static_cast<std::size_t>(i + k)] = ScreenCell{' ', cells[i + k].attr};
      }
      i += whole;
    }
  }
  return out.data();
}

int TerminalDisplay::PutCell(const ScreenCell* cells, int count, int x, int y, ShownKey* shown, int spill) {
  const ScreenCell cell = cells[x - 1];
  if (!cell.IsUnicode()) {
    writer_.Put(Glyph(cell));
    shown[x - 1] = CellKey(cell);
    return 1;
  }
  const int width = std::min(CellWidth(cell), count - x + 1 + spill);
  glyph_.clear();
  AppendCellText(glyph_, cell);
  const int mayTake = cell.kind() == ScreenCell::Kind::kCluster ? std::max(CodePointByCodePointWidth(glyph_), width) : width;
  if (mayTake > width && x + mayTake - 1 > session_.columns()) glyph_ = FirstCodePoint(glyph_);
  if (mayTake > width && x + mayTake - 1 <= session_.columns()) {
    writer_.PutUnmeasured(glyph_);
    // What the parts may have covered is drawn again after them.
    for (int k = width; k < mayTake && x + k <= count; ++k) shown[x - 1 + k] = kUnknown;
    if (x + mayTake - 1 > count) {
      if (static_cast<std::size_t>(y) <= margin_.size()) margin_[static_cast<std::size_t>(y - 1)] = kUnknown;
      if (static_cast<std::size_t>(y) <= strips_.size()) strips_[static_cast<std::size_t>(y - 1)].clear();
    }
  } else {
    writer_.Put(glyph_, width);
  }
  for (int k = 0; k < width && x + k <= count; ++k) shown[x - 1 + k] = CellKey(cells[x - 1 + k]);
  return std::min(width, count - x + 1);
}

bool TerminalDisplay::DrawChangedRow(const ScreenCell* cells, ShownKey* shown, int y, int spill) {
  int x = 1;
  while (x <= kColumns && Shows(shown[x - 1], cells[x - 1])) ++x;
  if (x > kColumns) return false;
  // The blanks of one background that end the row can go as one erase, where
  // the erase leaves that background: with bce, and only up to column 80.
  int tail = kColumns + 1;
  const TerminalLook& last = looks_[cells[kColumns - 1].attr];
  const bool eraseLeavesIt = last.bg < 0 || (writer_.backColourErase() && session_.columns() == kColumns);
  if (writer_.CanEraseLine() && eraseLeavesIt) {
    while (tail > 1 && ErasableBlank(cells[tail - 2]) && looks_[cells[tail - 2].attr].bg == last.bg) --tail;
  }
  int changedInTail = 0;
  for (int i = std::max(x, tail); i <= kColumns; ++i) changedInTail += Shows(shown[i - 1], cells[i - 1]) ? 0 : 1;

  // The attribute whose look the writer has in force from this row's
  // drawing: nothing else changes the look until the row is done.
  int attrInForce = -1;
  for (; x <= kColumns; ++x) {
    if (Shows(shown[x - 1], cells[x - 1])) continue;
    // Half of a wide character that does not show: the character again.
    while (x > 1 && cells[x - 1].IsContinuation()) --x;
    const ScreenCell cell = cells[x - 1];
    const TerminalLook& look = looks_[cell.attr];
    if (x >= tail && changedInTail > 3) {
      writer_.MoveTo(x, y);
      writer_.SetLook(look);
      writer_.EraseLine();
      std::fill(shown + x - 1, shown + kColumns, kErased + look.bg + 1);
      return true;
    }
    // Most changed cells follow the cursor: nothing lies between.
    const int from = writer_.CursorColumnOn(y);
    if (from > 0 && from < x && x - from <= kShortRun) RewriteShortRun(cells, shown, from, x, y);
    writer_.MoveTo(x, y);
    if (cell.attr != attrInForce) {
      writer_.SetLook(look);
      attrInForce = cell.attr;
    }
    const int took = PutCell(cells, kColumns, x, y, shown, spill);
    if (x >= tail) changedInTail -= took;
    x += took - 1;
  }
  return false;
}

int TerminalDisplay::MarginBackground(const ScreenGrid& grid, int y, int rows) const {
  // Below the grid: the text window's background, from the row above the
  // status line.
  const int beside = y <= rows ? y : std::max(rows - 1, 1);
  return looks_[grid.Cell(kColumns, beside).attr].bg;
}

void TerminalDisplay::DrawStrip(const ScreenGrid& grid, int y) {
  std::vector<ScreenCell>& shown = strips_[static_cast<std::size_t>(y - 1)];
  const int end = grid.WideRow(y) ? std::min(grid.wideColumns(), session_.columns()) : kColumns;
  if (end <= kColumns) {
    // The row's margin starts at column 81 again.
    if (!shown.empty()) margin_[static_cast<std::size_t>(y - 1)] = kUnknown;
    shown.clear();
    return;
  }
  const std::size_t width = static_cast<std::size_t>(end - kColumns);
  bool same = shown.size() == width;
  for (std::size_t i = 0; same && i < width; ++i) same = shown[i] == grid.WideCell(kColumns + 1 + static_cast<int>(i), y);
  if (same) return;
  if (shown.size() > width) margin_[static_cast<std::size_t>(y - 1)] = kUnknown;  // a narrower strip leaves cells to blank
  shown.resize(width);
  for (std::size_t i = 0; i < width; ++i) shown[i] = grid.WideCell(kColumns + 1 + static_cast<int>(i), y);
  const ScreenCell* cells = ResolveRow(shown.data(), static_cast<int>(width), resolvedStrip_);
  // The second half of a wide character on column 80, which that drew.
  const ScreenCell edge = grid.Cell(kColumns, y);
  const bool firstCovered = session_.utf8() && shown[0].IsContinuation() && edge.IsUnicode() && !edge.IsContinuation() &&
                            CellWidth(edge) == 2 && edge.code() == shown[0].code() && !looks_[edge.attr].invisible;
  for (std::size_t i = firstCovered ? 1 : 0; i < width; ++i) {
    const ScreenCell cell = cells[i];
    if (cell.IsContinuation()) continue;  // the character before covers it
    writer_.MoveTo(kColumns + 1 + static_cast<int>(i), y);
    writer_.SetLook(looks_[cell.attr]);
    if (!cell.IsUnicode()) {
      writer_.Put(Glyph(cell));
      continue;
    }
    // The strip is written whole: a sequence whose parts a terminal may draw
    // one by one goes as its first character.
    const int taken = std::min(CellWidth(cell), static_cast<int>(width - i));
    glyph_.clear();
    AppendCellText(glyph_, cell);
    if (cell.kind() == ScreenCell::Kind::kCluster && CodePointByCodePointWidth(glyph_) > taken) glyph_ = FirstCodePoint(glyph_);
    writer_.Put(glyph_, taken);
  }
}

void TerminalDisplay::PaintMargin(const ScreenGrid& grid, int y, int rows) {
  const int columns = session_.columns();
  const std::size_t stripWidth = y <= rows ? strips_[static_cast<std::size_t>(y - 1)].size() : 0;
  const int from = y <= rows ? kColumns + 1 + static_cast<int>(stripWidth) : 1;
  if (from > columns) return;
  const int background = MarginBackground(grid, y, rows);
  int& shown = margin_[static_cast<std::size_t>(y - 1)];
  if (shown == background) return;
  TerminalLook look;
  look.bg = background;
  writer_.MoveTo(from, y);
  writer_.SetLook(look);
  // An erase leaves this background only with bce; elsewhere blanks do.
  if (writer_.CanEraseLine() && (background < 0 || writer_.backColourErase())) {
    writer_.EraseLine();
  } else {
    for (int x = from; x <= columns; ++x) writer_.Put(" ");
  }
  shown = background;
}

void TerminalDisplay::PlaceCursor(const CursorState& cursor, int rows) {
  const bool hidden = cursor.hidden();
  // A tall shape (more than half the cell) shows as the terminal's block.
  writer_.SetCursorVisibility(hidden ? 0 : (cursor.end - cursor.start >= 3 ? 2 : 1));
  if (!hidden) writer_.MoveTo(std::clamp(cursor.x, 1, kColumns), std::clamp(cursor.y, 1, rows));
}

void TerminalDisplay::Present(const ScreenGrid& grid, const CursorState& cursor) {
  if (!session_.active()) return;  // given back; the next Resume repaints
  if (TooSmall()) {
    scrolls_.clear();
    ShowSizeNotice();
    return;
  }
  noticeShown_ = false;
  if (session_.resumeCount() != resumesSeen_) {
    resumesSeen_ = session_.resumeCount();
    Invalidate();
  }
  writer_.SetColumns(session_.columns());
  const int rows = std::min(grid.rows(), session_.lines());
  if (rows != shownRows_) StartOver(rows);
  for (const PendingScroll& scroll : scrolls_) ApplyScroll(scroll, rows, grid);
  scrolls_.clear();
  margin_.resize(static_cast<std::size_t>(session_.lines()), kUnknown);
  strips_.resize(margin_.size());
  for (int y = 1; y <= rows; ++y) {
    // An erase to the row's end blanked its margin in that background, and
    // its strip.
    if (DrawRow(grid, y) && session_.columns() > kColumns) {
      margin_[static_cast<std::size_t>(y - 1)] = writer_.backColourErase() && writer_.look() ? writer_.look()->bg : -1;
      strips_[static_cast<std::size_t>(y - 1)].clear();
    }
    DrawStrip(grid, y);
  }
  for (int y = 1; y <= session_.lines(); ++y) PaintMargin(grid, y, rows);
  PlaceCursor(cursor, rows);
  writer_.Flush(session_.outputFd());
}

}  // namespace selfdoc
