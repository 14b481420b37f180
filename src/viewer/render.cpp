// The text window: each line is drawn straight from its stored bytes by the
// line drawer, and the single-line moves scroll the window by one row.

#include <algorithm>

#include "viewer/line_drawer.h"
#include "viewer/viewer.h"
#include "viewer/wide_window.h"

namespace selfdoc {

void Viewer::DrawWindow() {
  for (int k = 1; k <= state_.screenRows - 2; ++k) DrawLine(state_.windowTop + k, k + 1);
}

void Viewer::DrawLine(int n, int r) {
  DrawStoredLine(n, r, state_.columnOffset, false);
  if (searchHooks_.overlay && n >= 1 && n <= state_.lineCount) searchHooks_.overlay(n, r);
}

void Viewer::DrawPictureLine(int n, int r) { DrawStoredLine(state_.lineCount + n, r, 0, true); }

LineSetting Viewer::DrawSetting() const {
  const ViewerState& s = state_;
  return {{s.textAttr, s.emphasisAttr1, s.emphasisAttr2, s.emphasisAttr3, s.markAttr},
          s.marginBlanks.view(), image_.leftMargin(), image_.hiddenChar()};
}

bool Viewer::LongLine(int n) const {
  std::size_t length = 0;
  LineElements elements = decoder_.TextElements(n);
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd && length <= LineText::kCapacity;
       e = elements.Next()) {
    // Characters as the manuscript counts them: a tab is one.
    if (e.kind == ElementKind::kPictureRun) {
      length += e.run.complete ? e.run.count : 0;
    } else if (e.kind == ElementKind::kTab) {
      ++length;
    } else if (e.kind != ElementKind::kControl) {
      length += e.text.size();
    }
  }
  return length > LineText::kCapacity;
}

int Viewer::ColumnOffsetLimit(int first, int last) {
  const LineSetting setting = DrawSetting();
  const LineDrawer drawer(screen_.video, decoder_, setting, TextWindowColumns());
  int limit = kMaxColumnOffset;
  for (int n = std::max(first, 1); n <= std::min(last, state_.lineCount); ++n) {
    if (LongLine(n)) limit = std::max(limit, drawer.Width(n) - TextWindowColumns());
  }
  return std::min(limit, kMaxLineColumns);
}

bool Viewer::MayShiftRight() {
  constexpr int kStep = 8;
  if (state_.columnOffset <= kMaxColumnOffset - kStep) return true;  // every line allows it
  return state_.columnOffset <= ColumnOffsetLimit(state_.firstLine, LastVisibleLine()) - kStep;
}

void Viewer::DrawStoredLine(int n, int r, int columnOffset, bool pastEnd) {
  const ViewerState& s = state_;
  const LineSetting setting = DrawSetting();
  LineDrawer drawer(screen_.video, decoder_, setting, TextWindowColumns());
  const bool inMark = s.markActive && s.markFirst <= n && n <= s.markLast;
  // Past the manuscript a blank row, unless the menu picture (stored after the
  // last line) is being drawn; past the stored lines always a blank row.
  if ((n > s.lineCount && !pastEnd) || n < 1 || n > image_.storedLineCount()) {
    drawer.DrawBlank(r, inMark);
  } else {
    drawer.Draw(n, r, columnOffset, inMark);
  }
}

int Viewer::TextWindowColumns() {
  const int columns = WindowColumns(wideWindowLimit_, services_.display.ColumnCount());
  if (screen_.grid.wideColumns() != columns) screen_.grid.SetWideColumns(columns);
  return columns;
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
  services_.bookmarks.NoteWindowTop(firstLine);
}

void Viewer::ScrollTo(int firstLine) { ShowAt(firstLine, state_.columnOffset); }

void Viewer::ShowAt(int firstLine, int columnOffset) {
  PlaceWindow(firstLine);
  UpdateMark();
  state_.columnOffset = std::clamp(columnOffset, 0, kMaxLineColumns);
  DrawWindow();
}

}  // namespace selfdoc
