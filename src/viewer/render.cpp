// The text window: each line is drawn straight from its stored bytes, element
// by element, into the screen grid (nothing is assembled in memory first), and
// the single-line moves scroll the window by one row.
//
// Every walk below stops at the carriage return that ends each line; the
// document refuses at load time any line without one inside its volume, so no
// read leaves the line.

#include <algorithm>
#include <array>
#include <string_view>

#include "viewer/viewer.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kFormFeed = 12;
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
  std::array<char, kColumns> chars_{};
  int count_;
};

}  // namespace

void Viewer::DrawWindow() {
  for (int k = 1; k <= state.screenRows - 2; ++k) DrawLine(state.windowTop + k, k + 1);
}

int Viewer::SkipColumns(std::size_t& position, int startColumn) {
  LineDecoder& d = decoder;
  const bool packed = image_.packed() != 0;
  int width = startColumn;
  while (d.ByteAt(position) != kCarriageReturn && width <= state.columnOffset) {
    const std::uint8_t b = d.ByteAt(position);
    if (d.pictureLine) {
      d.ReadRun(position, state.textAttr);
      if (!d.runComplete) break;  // cut short by the CR: it adds nothing
      width += d.runCount;
      continue;
    }
    // Control bytes and the hidden character take no column; their colour is
    // not applied, so the visible part starts in the line's first colour.
    if (IsAttributeControl(b)) {
    } else if (b == kTab) {
      width += 8;
    } else if (packed && IsDictionaryCode(b) && !d.literalLine) {
      width += static_cast<int>(image_.dictionaryEntry(b).size());
    } else if (b != image_.hiddenChar()) {
      width += 1;
    }
    ++position;
  }
  return width;
}

void Viewer::DrawLine(int n, int r) {
  ViewerState& s = state;
  LineDecoder& d = decoder;
  Video& video = screen_.video;

  const bool inMark = s.markActive && s.markFirst <= n && n <= s.markLast;
  s.lineAttr = inMark ? s.markAttr : s.textAttr;
  d.runAttr = s.lineAttr;
  d.runChar = ' ';

  // Past the manuscript a blank row, unless the menu picture (stored after the
  // last line) is being drawn; past the stored lines always a blank row.
  if ((n > s.lineCount && !s.drawPastEnd) || n < 1 || n > image_.storedLineCount()) {
    video.PutString(1, r, s.lineAttr, kBlanks);
    return;
  }

  const bool packed = image_.packed() != 0;
  const std::uint8_t hiddenChar = image_.hiddenChar();
  d.SelectVolume(n);
  std::size_t p = d.LineStart(n);
  d.literalLine = packed && d.ByteAt(p) == 1;
  if (d.literalLine) ++p;
  d.ClassifyLine(p);

  int startColumn = 0;
  if (d.pictureLine) {
    ++p;  // the marker byte
  } else {
    // Hidden prefixes: "-C-" (a screen-only line) and a program marker "[X...]".
    // Each test reads a byte only after the one before it was not the CR.
    if (d.ByteAt(p) == '-' && d.ByteAt(p + 1) == 'C' && d.ByteAt(p + 2) == '-') {
      p += 3;
    } else if (d.ByteAt(p) == '[' && d.ByteAt(p + 1) == 'X') {
      std::size_t q = p + 2;
      while (d.ByteAt(q) != kCarriageReturn && d.ByteAt(q) != ']') ++q;
      p = d.ByteAt(q) == ']' ? q + 1 : q;
    }
    startColumn = image_.leftMargin();
  }

  int col = startColumn + 1;
  bool wholeLineHidden = false;
  if (s.columnOffset > 0) {
    const int width = SkipColumns(p, startColumn);
    if (d.ByteAt(p) == kCarriageReturn && width <= s.columnOffset) {
      wholeLineHidden = true;
      col = 1;
    } else {
      // The visible part of the element that straddles the offset: blanks for
      // a text line, the run's own character for a picture line.
      col = width - s.columnOffset + 1;
      if (inMark) d.runAttr = s.markAttr;
      video.PutString(1, r, d.runAttr, CharRun(static_cast<char>(d.runChar), col - 1).view());
    }
  }

  if (!wholeLineHidden) {
    if (!d.pictureLine) video.PutString(1, r, s.lineAttr, s.marginBlanks.view());

    bool stoppedEarly = false;
    while (d.ByteAt(p) != kCarriageReturn) {
      const std::uint8_t b = d.ByteAt(p);
      if (d.pictureLine) {
        d.ReadRun(p, s.textAttr);
        // A run cut short by the CR draws nothing, as it adds nothing to the
        // line's text; p then rests on the CR.
        if (!d.runComplete) break;
        if (col <= kColumns) {
          const int k = std::min<int>(d.runCount, kColumns + 1 - col);
          if (inMark) d.runAttr = s.markAttr;
          video.PutString(col, r, d.runAttr, CharRun(static_cast<char>(d.runChar), k).view());
          col += k;
        }
        continue;
      }
      ++p;
      if (IsAttributeControl(b)) {
        if (!inMark) {
          if (b == 6) {
            s.lineAttr = s.emphasisAttr1;
          } else if (b == 16) {
            s.lineAttr = s.emphasisAttr2;
          } else if (b == 3) {
            s.lineAttr = s.emphasisAttr3;
          } else {
            s.lineAttr = s.textAttr;
          }
        }
      } else if (b == kTab) {
        if (col <= kColumns) video.PutString(col, r, s.lineAttr, kBlanks.substr(0, std::min(8, kColumns + 1 - col)));
        col += 8;
      } else if (packed && IsDictionaryCode(b) && !d.literalLine) {
        // An entry that does not fit before column 81 is written as far as it
        // fits and still advances col by its whole length, like a tab: the
        // columns after it stay where SkipColumns counts them, and col passes
        // 80, so text that follows stops the walk and brings the edge mark.
        const std::string_view entry = image_.dictionaryEntry(b);
        if (col <= kColumns) {
          video.PutString(col, r, s.lineAttr, entry.substr(0, static_cast<std::size_t>(kColumns + 1 - col)));
        }
        col += static_cast<int>(entry.size());
      } else if (col > kColumns) {
        stoppedEarly = d.ByteAt(p) != kCarriageReturn;
        break;
      } else if (b != hiddenChar) {
        const char shown = b == kFormFeed ? ' ' : static_cast<char>(b);
        video.PutString(col, r, s.lineAttr, std::string_view(&shown, 1));
        ++col;
      }
    }
    if (col > kColumns && stoppedEarly) video.PutString(kColumns, r, s.lineAttr, std::string_view(&kRightMark, 1));
  }

  col = std::min(col, kColumns + 1);
  video.PutString(col, r, s.lineAttr, kBlanks.substr(0, static_cast<std::size_t>(kColumns + 1 - col)));
  if (s.columnOffset > 0) video.PutString(1, r, s.lineAttr, std::string_view(&kLeftMark, 1));
}

void Viewer::ScrollWindow(ScrollDirection direction) {
  Console& console = screen_.console;
  UseTextAttr();
  console.SetWindow(2, state.screenRows - 1);  // the cursor goes to its top-left cell
  console.GotoXY(1, 1);
  if (direction == ScrollDirection::kDown) {
    console.InsertLine();
  } else {
    console.DeleteLine();
  }
  if (state.cgaDisplay) screen_.video.BlinkOff(2);
  console.ResetWindow();
}

}  // namespace selfdoc
