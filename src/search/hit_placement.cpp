#include "search/hit_placement.h"

#include <algorithm>

#include "platform/screen_grid.h"

namespace selfdoc {

namespace {

// A found character as the text walk finds it: the element it comes from and
// its place in that element's text.
struct FoundPiece {
  std::size_t position;  // of the element in the volume
  int offset;
};

// What each element adds to the decoded text, as FetchLine builds it with the
// control bytes left out.
int TextWidth(const LineElement& e) {
  switch (e.kind) {
    case ElementKind::kPictureRun:
    case ElementKind::kPlain:
    case ElementKind::kDictionaryEntry:
    case ElementKind::kTab:
      return e.width;
    case ElementKind::kControl:
    case ElementKind::kLiteralMarker:
    case ElementKind::kPictureMarker:
    case ElementKind::kHiddenPrefix:
    case ElementKind::kEnd:
      break;
  }
  return 0;
}

std::vector<FoundPiece> FindPieces(LineElements elements, std::size_t first, std::size_t count) {
  std::vector<FoundPiece> pieces;
  const std::size_t end = first + count;
  std::size_t at = 0;  // index in the text of the element's first character
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd && at < end; e = elements.Next()) {
    const auto width = static_cast<std::size_t>(TextWidth(e));
    for (std::size_t i = std::max(at, first); i < std::min(at + width, end); ++i) {
      pieces.push_back({e.position, static_cast<int>(i - at)});
    }
    at += width;
  }
  return pieces;
}

}  // namespace

HitPlacement::HitPlacement(const LineDecoder& decoder, int n, std::size_t first, std::size_t count,
                           std::uint8_t hiddenChar, int leftMargin, int windowColumns)
    : windowColumns_(windowColumns), first_(first) {
  LineElements text = decoder.TextElements(n);
  LineElements screen = decoder.ScreenElements(n, 0, {});
  // A literal line whose next byte is a picture marker is text to the
  // decoder and a picture to the screen: no character of its text shows.
  if (text.shape().pictureLine() != screen.shape().pictureLine()) return;
  const std::vector<FoundPiece> pieces = FindPieces(text, first, count);
  characterColumns_.assign(pieces.size(), 0);

  // The screen walk, column by column as the drawer counts them: a picture
  // line from column 1, a text line after the margin; the hidden character
  // takes no column.
  int column = screen.shape().pictureLine() ? 1 : leftMargin + 1;
  std::size_t next = 0;  // the first piece not yet placed
  for (LineElement e = screen.Next(); e.kind != ElementKind::kEnd; e = screen.Next()) {
    const bool hidden = e.kind == ElementKind::kHiddenPrefix || (e.kind == ElementKind::kPlain && e.byte == hiddenChar);
    const int width = hidden || e.kind == ElementKind::kControl ? 0 : e.width;
    if (e.kind == ElementKind::kPlain) plainBytes_.push_back({column, screen.AtEnd()});
    // Pieces of bytes before this element belong to no element of the
    // screen's walk; those inside it show only when it takes columns.
    while (next < pieces.size() && pieces[next].position < e.position + e.bytes) {
      const FoundPiece& piece = pieces[next++];
      if (piece.position == e.position && piece.offset < width) {
        columns_.push_back(column + piece.offset);
        characterColumns_[next - 1] = column + piece.offset;
      }
    }
    column += width;
  }
}

bool HitPlacement::RightMark(int columnOffset) const {
  const auto stop = std::find_if(plainBytes_.begin(), plainBytes_.end(),
                                 [&](const PlainByte& b) { return b.column - columnOffset > windowColumns_; });
  return stop != plainBytes_.end() && !stop->last;
}

int HitPlacement::ScreenColumn(int c, int columnOffset) const {
  const int x = c - columnOffset;
  if (x < 1 || x > windowColumns_) return 0;
  if (x == 1 && columnOffset > 0) return 0;                  // under the left mark
  if (x == windowColumns_ && RightMark(columnOffset)) return 0;  // under the right mark
  return x;
}

std::size_t HitPlacement::ShownCount(int columnOffset) const {
  return static_cast<std::size_t>(
      std::count_if(columns_.begin(), columns_.end(), [&](int c) { return ScreenColumn(c, columnOffset) != 0; }));
}

int HitPlacement::OffsetToShow(int columnOffset, int maxOffset) const {
  if (columns_.empty() || ShownCount(columnOffset) == columns_.size()) return columnOffset;
  // A text that starts at the left edge (under its mark) or before it comes
  // back to the left; any other goes on to the right.
  const bool toTheRight = columns_.front() > columnOffset + 1;
  int o = columnOffset;
  for (;;) {
    const std::size_t shown = ShownCount(o);
    if (shown == columns_.size()) break;
    const int step = toTheRight ? o + 8 : std::max(0, o - 8);
    if (step == o || step > maxOffset) break;
    // Once part of the text shows, a step that would hide the part nearest
    // the way back is not taken.
    const int keep = toTheRight ? columns_.front() : columns_.back();
    if (shown > 0 && ScreenColumn(keep, step) == 0) break;
    o = step;
  }
  return o;
}

}  // namespace selfdoc
