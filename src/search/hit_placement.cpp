#include "search/hit_placement.h"

#include <algorithm>
#include <string>

#include "platform/screen_grid.h"
#include "platform/unicode/text_cells.h"

namespace selfdoc {

namespace {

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

using FoundPiece = HitPlacement::FoundPiece;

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
  characterWidths_.assign(pieces.size(), 0);

  // The screen walk, column by column as the drawer counts them: a picture
  // line from column 1, a text line after the margin; the hidden character
  // takes no column.
  int column = screen.shape().pictureLine() ? 1 : leftMargin + 1;
  if (decoder.document().encoding() == TextEncoding::kUtf8) {
    PlaceCells(screen, pieces, hiddenChar, column);
    return;
  }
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
        characterWidths_[next - 1] = 1;
      }
    }
    column += width;
  }
}

void HitPlacement::PlaceCells(LineElements screen, const std::vector<FoundPiece>& pieces, std::uint8_t hiddenChar,
                              int column) {
  // Each element where the screen puts it: its first column and the columns
  // it takes; a plain byte those of its cluster.
  struct Placed {
    std::size_t position;
    std::size_t bytes;
    int column;
    int width;
    bool cluster;  // a plain byte: every byte of it lights its cluster's columns
  };
  std::vector<Placed> placed;
  // The plain bytes of the run being read (between two elements of other
  // kinds, attribute changes among them), measured when it ends.
  std::string run;
  std::vector<bool> runLast;  // the line's last byte
  std::size_t runStart = 0;  // index in placed of the run's first byte
  const auto endRun = [&] {
    ClusterReader clusters(run);
    int at = column;  // a run takes no column until it is measured
    for (TextCluster c; clusters.Next(c);) {
      for (std::size_t b = c.begin; b < c.end; ++b) {
        placed[runStart + b].column = at;
        placed[runStart + b].width = c.width;
      }
      if (c.width > 0) plainBytes_.push_back({at + c.width - 1, runLast[c.end - 1]});
      at += c.width;
    }
    column = at;
    run.clear();
    runLast.clear();
  };
  for (LineElement e = screen.Next(); e.kind != ElementKind::kEnd; e = screen.Next()) {
    const bool hidden = e.kind == ElementKind::kHiddenPrefix || (e.kind == ElementKind::kPlain && e.byte == hiddenChar);
    if (e.kind == ElementKind::kPlain && !hidden) {
      if (run.empty()) runStart = placed.size();
      placed.push_back({e.position, e.bytes, 0, 0, true});
      run.push_back(static_cast<char>(e.byte));
      runLast.push_back(screen.AtEnd());
      continue;
    }
    if (!run.empty()) endRun();
    const int width = hidden || e.kind == ElementKind::kControl ? 0 : e.width;
    placed.push_back({e.position, e.bytes, column, width, false});
    column += width;
  }
  if (!run.empty()) endRun();

  std::size_t next = 0;  // the first piece not yet placed
  std::vector<bool> lit;  // the columns taken already, from column 1
  for (const Placed& p : placed) {
    while (next < pieces.size() && pieces[next].position < p.position + p.bytes) {
      const FoundPiece& piece = pieces[next++];
      if (piece.position != p.position) continue;
      const int first = p.cluster ? p.column : p.column + piece.offset;
      const int width = p.cluster ? p.width : (piece.offset < p.width ? 1 : 0);
      if (width == 0) continue;
      characterColumns_[next - 1] = first;
      characterWidths_[next - 1] = width;
      for (int c = first; c < first + width; ++c) {
        if (static_cast<std::size_t>(c) >= lit.size()) lit.resize(static_cast<std::size_t>(c) + 1, false);
        if (!lit[static_cast<std::size_t>(c)]) columns_.push_back(c);
        lit[static_cast<std::size_t>(c)] = true;
      }
    }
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
