#include "viewer/line_drawer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "platform/unicode/text_cells.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr int kMaxColumns = ScreenGrid::kMaxWideColumns;
constexpr char kRightMark = '\xAF';  // the line goes on beyond the last column
constexpr char kLeftMark = '\xAE';   // columns are hidden at the left

// count copies of ch for one PutString; count is cut to the widest window.
class CharRun {
 public:
  CharRun(char ch, int count) : count_(std::clamp(count, 0, kMaxColumns)) { chars_.fill(ch); }
  std::string_view view() const { return {chars_.data(), static_cast<std::size_t>(count_)}; }

 private:
  std::array<char, kMaxColumns> chars_;  // filled whole by the constructor
  int count_;
};

// count blanks (cut to 0..the widest window), without a copy.
std::string_view Blanks(int count) {
  static const std::string blanks(static_cast<std::size_t>(kMaxColumns), ' ');
  return std::string_view(blanks).substr(0, static_cast<std::size_t>(std::clamp(count, 0, kMaxColumns)));
}

// The covered width and the last element taken by SkipColumns.
struct Skipped {
  int width = 0;
  LineElement last;
};

// Walks the elements while the covered width (from startColumn) is at most
// columnOffset, and stops before the first element not taken into account.
// Control bytes and the hidden character take no column; their colour is not
// applied, so the visible part starts in the line's first colour.
Skipped SkipColumns(LineElements& elements, int startColumn, int columnOffset, std::uint8_t hiddenChar) {
  Skipped skipped{startColumn, {}};
  while (!elements.AtEnd() && skipped.width <= columnOffset) {
    const LineElement e = elements.Next();
    if (e.kind == ElementKind::kPictureRun && !e.run.complete) break;  // cut short by the CR: it adds nothing
    skipped.last = e;
    if (e.kind != ElementKind::kPlain || e.byte != hiddenChar) skipped.width += e.width;
  }
  return skipped;
}

TextAttr EmphasisAttr(const LineColours& colours, line_format::Emphasis emphasis) {
  switch (emphasis) {
    case line_format::Emphasis::kEmphasis1: return colours.emphasis1;
    case line_format::Emphasis::kEmphasis2: return colours.emphasis2;
    case line_format::Emphasis::kEmphasis3: return colours.emphasis3;
    case line_format::Emphasis::kText: break;
  }
  return colours.text;
}

// Some cluster of text takes a cell.
bool HasCells(std::string_view text) {
  ClusterReader reader(text);
  TextCluster cluster;
  while (reader.Next(cluster)) {
    if (cluster.width > 0) return true;
  }
  return false;
}

// The walk over a UTF-8 text line: the text of each run of one colour, in
// order. onRun(text) gets a run's text; onControl(byte) each control byte
// after the run before it; a false from onRun ends the walk.
template <typename OnRun, typename OnControl>
void WalkUtf8Runs(LineElements& elements, std::uint8_t hiddenChar, OnRun onRun, OnControl onControl) {
  // The hidden character is left out where it is a character of its own: a
  // byte of 128 or more is part of a longer one.
  const bool hides = hiddenChar < 0x80;
  std::string run;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    switch (e.kind) {
      case ElementKind::kControl:
        if (!run.empty() && !onRun(std::string_view(run))) return;
        run.clear();
        onControl(e.byte);
        break;
      case ElementKind::kTab:
        run.append(static_cast<std::size_t>(e.width), ' ');
        break;
      case ElementKind::kPlain:
        if (hides && e.byte == hiddenChar) break;
        run.push_back(e.byte == line_format::kFormFeed ? ' ' : static_cast<char>(e.byte));
        break;
      case ElementKind::kDictionaryEntry:
        run.append(e.text);
        break;
      default:
        break;  // markers and the hidden prefix are not drawn
    }
  }
  if (!run.empty()) onRun(std::string_view(run));
}

}  // namespace

int LineDrawer::Utf8Width(LineElements& elements, int startColumn, std::uint8_t hiddenChar) {
  int width = startColumn;
  WalkUtf8Runs(
      elements, hiddenChar,
      [&](std::string_view text) {
        width += TextWidth(text);
        return true;
      },
      [](std::uint8_t) {});
  return width;
}

void LineDrawer::DrawUtf8(LineElements& elements, int startColumn, int columnOffset) {
  // The row blank first, so that no half of a wide character drawn before
  // stays beside the new text.
  BlankFrom(1);
  int x = startColumn + 1 - columnOffset;
  bool leftOver = false;
  WalkUtf8Runs(
      elements, setting_.hiddenChar,
      [&](std::string_view text) {
        if (x > columns_) {
          leftOver = HasCells(text);
          return !leftOver;
        }
        const int from = x;
        x = video_.PutText(x, row_, attr_, text, columns_);
        if (x > columns_) {
          // Cut at the last column: what did not fit goes on past it.
          const std::size_t shown = CutToCells(text, columns_ + 1 - from);
          leftOver = HasCells(text.substr(shown));
        }
        return !leftOver;
      },
      [&](std::uint8_t control) {
        // As on a classic line, the colours switched in the hidden columns
        // are not applied: the visible part starts in the line's first colour.
        if (inMark_ || (columnOffset > 0 && x <= 1)) return;
        attr_ = EmphasisAttr(setting_.colours, line_format::EmphasisOf(control));
      });
  BlankFrom(std::max(x, 1));
  if (leftOver) PutRightMarkOverCells();
  if (columnOffset > 0) PutLeftMarkOverCells();
}

void LineDrawer::PutRightMarkOverCells() {
  ScreenGrid& grid = video_.grid();
  if (grid.AnyCell(columns_, row_).IsContinuation()) {
    grid.SetAnyCell(columns_ - 1, row_, ScreenCell{' ', grid.AnyCell(columns_ - 1, row_).attr});
  }
  Put(columns_, std::string_view(&kRightMark, 1));
}

void LineDrawer::PutLeftMarkOverCells() {
  ScreenGrid& grid = video_.grid();
  if (grid.AnyCell(2, row_).IsContinuation()) grid.SetAnyCell(2, row_, ScreenCell{' ', grid.AnyCell(2, row_).attr});
  Put(1, std::string_view(&kLeftMark, 1));
}

void LineDrawer::PutIn(int x, TextAttr attr, std::string_view text) {
  const int onGrid = std::clamp(kColumns + 1 - x, 0, static_cast<int>(text.size()));
  if (onGrid > 0) video_.PutString(x, row_, attr, text.substr(0, static_cast<std::size_t>(onGrid)));
  ScreenGrid& grid = video_.grid();
  for (std::size_t i = static_cast<std::size_t>(onGrid); i < text.size(); ++i) {
    grid.SetWideCell(x + static_cast<int>(i), row_, ScreenCell{static_cast<std::uint8_t>(text[i]), attr});
  }
}

void LineDrawer::BlankFrom(int x) {
  if (x <= columns_) Put(x, Blanks(columns_ + 1 - x));
}

void LineDrawer::DrawBlank(int row, bool inMark) {
  row_ = row;
  attr_ = inMark ? setting_.colours.mark : setting_.colours.text;
  video_.grid().SetWideRow(row, columns_ > kColumns);
  BlankFrom(1);
}

int LineDrawer::Width(int n) const {
  LineElements elements = decoder_.ScreenElements(n, setting_.colours.text, StoredRun{});
  const int startColumn = elements.shape().pictureLine() ? 0 : setting_.leftMargin;
  if (utf8_ && !elements.shape().pictureLine()) return Utf8Width(elements, startColumn, setting_.hiddenChar);
  // A walk that no offset stops: the whole line.
  return SkipColumns(elements, startColumn, std::numeric_limits<int>::max(), setting_.hiddenChar).width;
}

void LineDrawer::Draw(int n, int row, int columnOffset, bool inMark) {
  const LineColours& colours = setting_.colours;
  row_ = row;
  inMark_ = inMark;
  attr_ = inMark ? colours.mark : colours.text;
  video_.grid().SetWideRow(row, columns_ > kColumns);
  // Until a run is read, the "run" is a blank in the line's colour.
  LineElements elements = decoder_.ScreenElements(n, colours.text, StoredRun{.attr = attr_, .character = ' '});
  const bool pictureLine = elements.shape().pictureLine();
  const int startColumn = pictureLine ? 0 : setting_.leftMargin;
  if (utf8_ && !pictureLine) {
    DrawUtf8(elements, startColumn, columnOffset);
    return;
  }

  col_ = startColumn + 1;
  bool wholeLineHidden = false;
  Skipped skipped;
  if (columnOffset > 0) {
    skipped = SkipColumns(elements, startColumn, columnOffset, setting_.hiddenChar);
    wholeLineHidden = elements.AtEnd() && skipped.width <= columnOffset;
    col_ = wholeLineHidden ? 1 : skipped.width - columnOffset + 1;
  }

  if (!wholeLineHidden) {
    if (!pictureLine) Put(1, setting_.marginBlanks);
    if (columnOffset > 0) DrawStraddling(elements, skipped.last, col_ - 1);
    if (DrawElements(elements)) Put(columns_, std::string_view(&kRightMark, 1));
  }

  col_ = std::min(col_, columns_ + 1);
  BlankFrom(col_);
  if (columnOffset > 0) Put(1, std::string_view(&kLeftMark, 1));
}

// In the line's first colour: the last letters of a dictionary entry; blanks
// for a tab; a picture line's run in its own character and attribute.
void LineDrawer::DrawStraddling(const LineElements& elements, const LineElement& last, int visible) {
  if (last.kind == ElementKind::kDictionaryEntry) {
    const std::string_view entry = last.text;
    Put(1, entry.substr(entry.size() - static_cast<std::size_t>(visible)));
    return;
  }
  const StoredRun& run = elements.run();
  const TextAttr attr = inMark_ ? setting_.colours.mark : run.attr;
  PutIn(1, attr, CharRun(static_cast<char>(run.character), visible).view());
}

bool LineDrawer::DrawElements(LineElements& elements) {
  bool leftOver = false;
  while (DrawElement(elements.Next(), elements, leftOver)) {
  }
  return col_ > columns_ && leftOver;
}

bool LineDrawer::DrawElement(const LineElement& e, const LineElements& elements, bool& leftOver) {
  switch (e.kind) {
    case ElementKind::kEnd:
      return false;
    case ElementKind::kPictureRun:
      // A run cut short by the CR draws nothing, as it adds nothing to the
      // line's text; it is the line's last element.
      if (e.run.complete && col_ <= columns_) DrawRun(e.run);
      return true;
    case ElementKind::kControl:
      if (!inMark_) attr_ = EmphasisAttr(setting_.colours, line_format::EmphasisOf(e.byte));
      return true;
    case ElementKind::kTab:
      if (col_ <= columns_) Put(col_, Blanks(std::min(e.width, columns_ + 1 - col_)));
      col_ += e.width;
      return true;
    case ElementKind::kDictionaryEntry:
      // An entry that does not fit before the last column is written as far
      // as it fits and still advances col_ by its whole length, like a tab:
      // the columns after it stay where SkipColumns counts them, and col_
      // passes the last column, so text that follows stops the walk and
      // brings the edge mark.
      if (col_ <= columns_) Put(col_, e.text.substr(0, static_cast<std::size_t>(columns_ + 1 - col_)));
      col_ += e.width;
      return true;
    case ElementKind::kPlain:
      if (col_ > columns_) {
        leftOver = !elements.AtEnd();
        return false;
      }
      if (e.byte != setting_.hiddenChar) {
        const char ch = e.byte == line_format::kFormFeed ? ' ' : static_cast<char>(e.byte);
        if (col_ <= kColumns) {
          video_.PutChar(col_, row_, attr_, ch);
        } else {
          video_.grid().SetWideCell(col_, row_, ScreenCell{static_cast<std::uint8_t>(ch), attr_});
        }
        ++col_;
      }
      return true;
    case ElementKind::kLiteralMarker:
    case ElementKind::kPictureMarker:
    case ElementKind::kHiddenPrefix:
      return true;  // not drawn
  }
  return true;
}

void LineDrawer::DrawRun(const StoredRun& run) {
  const int k = std::min<int>(run.count, columns_ + 1 - col_);
  const TextAttr attr = inMark_ ? setting_.colours.mark : run.attr;
  PutIn(col_, attr, CharRun(static_cast<char>(run.character), k).view());
  col_ += k;
}

}  // namespace selfdoc
