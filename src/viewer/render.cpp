// The text window: each line is drawn straight from its stored bytes, element
// by element, into the screen grid (nothing is assembled in memory first), and
// the single-line moves scroll the window by one row.
//
// Lines are walked element by element (document/line_elements.h), which
// stops at each line's carriage return and never reads outside the volume.

#include <algorithm>
#include <array>
#include <string_view>

#include "viewer/viewer.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr char kRightMark = '\xAF';  // the line goes on beyond column 80
constexpr char kLeftMark = '\xAE';   // columns are hidden at the left

constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == kColumns);

// count copies of ch for one PutString; count is cut to the 80 columns.
class CharRun {
 public:
  CharRun(char ch, int count) : count_(std::clamp(count, 0, kColumns)) { chars_.fill(ch); }
  std::string_view view() const { return {chars_.data(), static_cast<std::size_t>(count_)}; }

 private:
  std::array<char, kColumns> chars_;  // filled whole by the constructor
  int count_;
};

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

TextAttr EmphasisAttr(const ViewerState& s, line_format::Emphasis emphasis) {
  switch (emphasis) {
    case line_format::Emphasis::kEmphasis1: return s.emphasisAttr1;
    case line_format::Emphasis::kEmphasis2: return s.emphasisAttr2;
    case line_format::Emphasis::kEmphasis3: return s.emphasisAttr3;
    case line_format::Emphasis::kText: break;
  }
  return s.textAttr;
}

}  // namespace

void Viewer::DrawWindow() {
  for (int k = 1; k <= state_.screenRows - 2; ++k) DrawLine(state_.windowTop + k, k + 1);
}

void Viewer::DrawLine(int n, int r) { DrawStoredLine(n, r, state_.columnOffset, false); }

void Viewer::DrawPictureLine(int n, int r) { DrawStoredLine(state_.lineCount + n, r, 0, true); }

void Viewer::DrawStoredLine(int n, int r, int columnOffset, bool pastEnd) {
  ViewerState& s = state_;
  Video& video = screen_.video;

  const bool inMark = s.markActive && s.markFirst <= n && n <= s.markLast;
  s.lineAttr = inMark ? s.markAttr : s.textAttr;

  // Past the manuscript a blank row, unless the menu picture (stored after the
  // last line) is being drawn; past the stored lines always a blank row.
  if ((n > s.lineCount && !pastEnd) || n < 1 || n > image_.storedLineCount()) {
    video.PutString(1, r, s.lineAttr, kBlanks);
    return;
  }

  const std::uint8_t hiddenChar = image_.hiddenChar();
  // Until a run is read, the "run" is a blank in the line's colour.
  LineElements elements = decoder_.ScreenElements(n, s.textAttr, StoredRun{.attr = s.lineAttr, .character = ' '});
  const bool pictureLine = elements.shape().pictureLine();
  const int startColumn = pictureLine ? 0 : image_.leftMargin();

  int col = startColumn + 1;
  bool wholeLineHidden = false;
  Skipped skipped;
  if (columnOffset > 0) {
    skipped = SkipColumns(elements, startColumn, columnOffset, hiddenChar);
    wholeLineHidden = elements.AtEnd() && skipped.width <= columnOffset;
    col = wholeLineHidden ? 1 : skipped.width - columnOffset + 1;
  }

  if (!wholeLineHidden) {
    if (!pictureLine) video.PutString(1, r, s.lineAttr, s.marginBlanks.view());
    if (columnOffset > 0) {
      // The visible part of the element that straddles the offset, in the
      // line's first colour: the last letters of a dictionary entry; blanks
      // for a tab; a picture line's run in its own character and attribute.
      const int visible = col - 1;
      if (skipped.last.kind == ElementKind::kDictionaryEntry) {
        const std::string_view entry = skipped.last.text;
        video.PutString(1, r, s.lineAttr, entry.substr(entry.size() - static_cast<std::size_t>(visible)));
      } else {
        const StoredRun& run = elements.run();
        video.PutString(1, r, inMark ? s.markAttr : run.attr, CharRun(static_cast<char>(run.character), visible).view());
      }
    }

    bool stopped = false;
    bool stoppedEarly = false;
    while (!stopped) {
      const LineElement e = elements.Next();
      switch (e.kind) {
        case ElementKind::kEnd:
          stopped = true;
          break;
        case ElementKind::kPictureRun:
          // A run cut short by the CR draws nothing, as it adds nothing to
          // the line's text; it is the line's last element.
          if (e.run.complete && col <= kColumns) {
            const int k = std::min<int>(e.run.count, kColumns + 1 - col);
            const TextAttr attr = inMark ? s.markAttr : e.run.attr;
            video.PutString(col, r, attr, CharRun(static_cast<char>(e.run.character), k).view());
            col += k;
          }
          break;
        case ElementKind::kControl:
          if (!inMark) s.lineAttr = EmphasisAttr(s, line_format::EmphasisOf(e.byte));
          break;
        case ElementKind::kTab:
          if (col <= kColumns) {
            video.PutString(col, r, s.lineAttr, kBlanks.substr(0, static_cast<std::size_t>(std::min(e.width, kColumns + 1 - col))));
          }
          col += e.width;
          break;
        case ElementKind::kDictionaryEntry:
          // An entry that does not fit before column 81 is written as far as
          // it fits and still advances col by its whole length, like a tab:
          // the columns after it stay where SkipColumns counts them, and col
          // passes 80, so text that follows stops the walk and brings the
          // edge mark.
          if (col <= kColumns) {
            video.PutString(col, r, s.lineAttr, e.text.substr(0, static_cast<std::size_t>(kColumns + 1 - col)));
          }
          col += e.width;
          break;
        case ElementKind::kPlain:
          if (col > kColumns) {
            stoppedEarly = !elements.AtEnd();
            stopped = true;
          } else if (e.byte != hiddenChar) {
            const char shown = e.byte == line_format::kFormFeed ? ' ' : static_cast<char>(e.byte);
            video.PutChar(col, r, s.lineAttr, shown);
            ++col;
          }
          break;
        case ElementKind::kLiteralMarker:
        case ElementKind::kPictureMarker:
        case ElementKind::kHiddenPrefix:
          break;  // not drawn
      }
    }
    if (col > kColumns && stoppedEarly) video.PutString(kColumns, r, s.lineAttr, std::string_view(&kRightMark, 1));
  }

  col = std::min(col, kColumns + 1);
  video.PutString(col, r, s.lineAttr, kBlanks.substr(0, static_cast<std::size_t>(kColumns + 1 - col)));
  if (columnOffset > 0) video.PutString(1, r, s.lineAttr, std::string_view(&kLeftMark, 1));
}

void Viewer::ScrollWindow(ScrollDirection direction) {
  Console& console = screen_.console;
  UseTextAttr();
  console.SetWindow(2, state_.screenRows - 1);  // the cursor goes to its top-left cell
  console.GotoXY(1, 1);
  if (direction == ScrollDirection::kDown) {
    console.InsertLine();
  } else {
    console.DeleteLine();
  }
  if (state_.cgaDisplay) screen_.video.BlinkOff(2);
  console.ResetWindow();
}


void Viewer::PlaceWindow(int firstLine) {
  state_.firstLine = firstLine;
  state_.windowTop = firstLine - 1;
}

void Viewer::ScrollTo(int firstLine) { ShowAt(firstLine, state_.columnOffset); }

void Viewer::ShowAt(int firstLine, int columnOffset) {
  PlaceWindow(firstLine);
  UpdateMark();
  state_.columnOffset = std::clamp(columnOffset, 0, kMaxColumnOffset);
  DrawWindow();
}

}  // namespace selfdoc
