// The marked block, the bookmark and the sections: places in the manuscript
// kept as line numbers and window positions in the viewer state_.

#include <algorithm>
#include <optional>

#include "viewer/section_lookup.h"
#include "viewer/viewer.h"

namespace selfdoc {

int Viewer::LastVisibleLine() const {
  return std::min(state_.firstLine + state_.screenRows - 3, state_.lineCount);
}

void Viewer::ToggleMark() {
  ViewerState& s = state_;
  if (s.markActive) {
    s.markActive = false;  // markFollows keeps its value
  } else {
    s.markActive = true;
    s.markFollows = true;
    s.markAnchor = LastVisibleLine();
    s.markFirst = s.markAnchor;
    s.markLast = s.markAnchor;
  }
  DrawWindow();
}

void Viewer::UpdateMark() {
  ViewerState& s = state_;
  const int old = s.markFirst;
  if (s.markActive && s.markFollows) {
    const int last = LastVisibleLine();
    s.markFirst = std::min(last, s.markAnchor);
    s.markLast = std::max(last, s.markAnchor);
  }
  // With output of the marked block only, the block holds at most
  // maxMarkedLines lines: when it would hold more it becomes that many lines
  // from where it began before this move. A limit of 0 would leave a block that
  // ends before it starts, so it counts as 1: a block always holds a line.
  if (image_.outputPermission() == OutputPermission::kMarked) {
    const int limit = std::max<int>(image_.maxMarkedLines(), 1);
    if (s.markLast - s.markFirst >= limit) {
      s.markFirst = old;
      s.markLast = std::min(old + limit - 1, s.lineCount);
    }
  }
}

void Viewer::HoldMark() { state_.markFollows = false; }

void Viewer::SetBookmark() {
  state_.bookmarkLine = state_.firstLine;
  state_.bookmarkTop = state_.windowTop;
  state_.bookmarkColumn = state_.columnOffset;
  services_.bookmarks.Keep(image_.payloadChecksum(), StoredBookmark{state_.firstLine, state_.columnOffset});
}

void Viewer::RecallBookmark() {
  const std::optional<StoredBookmark> kept = services_.bookmarks.Find(image_.payloadChecksum());
  // Kept for this document's checksum, so it fits; checked all the same, as
  // the file is the reader's to edit.
  if (!kept || kept->line < 1 || kept->line > state_.lineCount || kept->columnOffset < 0 ||
      kept->columnOffset > ColumnOffsetLimit(kept->line, kept->line + state_.screenRows - 3)) {
    return;
  }
  state_.bookmarkLine = kept->line;
  state_.bookmarkTop = kept->line - 1;
  state_.bookmarkColumn = kept->columnOffset;
}

void Viewer::GoToBookmark() {
  ViewerState& s = state_;
  if (s.bookmarkLine == 0) return;
  PlaceWindow(s.bookmarkLine);  // bookmarkTop is bookmarkLine - 1, as windowTop is firstLine - 1
  s.columnOffset = s.bookmarkColumn;
  DrawWindow();
}

int Viewer::SectionFirstLine() {
  const int count = image_.sectionCount();
  const int firstLine = state_.firstLine;
  if (count > 0 && firstLine < image_.sectionStart(1)) return image_.sectionStart(1);
  if (const std::optional<int> at = ManySectionsAt(image_, firstLine)) {
    state_.currentSection = *at;
    return image_.sectionStart(*at);
  }
  state_.currentSection = count;
  for (int i = 1; i <= count - 1; ++i) {
    if (image_.sectionStart(i) <= firstLine && firstLine < image_.sectionStart(i + 1)) {
      state_.currentSection = i;
      return image_.sectionStart(i);
    }
  }
  return count > 0 ? image_.sectionStart(count) : 1;
}

int Viewer::SectionLastLine() const {
  const int count = image_.sectionCount();
  const int firstLine = state_.firstLine;
  if (count > 0 && firstLine < image_.sectionStart(1)) {
    return count > 1 ? std::min(image_.sectionStart(2) - 1, state_.lineCount) : state_.lineCount;
  }
  if (const std::optional<int> at = ManySectionsAt(image_, firstLine)) {
    return *at < count ? std::min(image_.sectionStart(*at + 1) - 1, state_.lineCount) : state_.lineCount;
  }
  for (int i = 1; i <= count - 1; ++i) {
    if (image_.sectionStart(i + 1) > firstLine) return std::min(image_.sectionStart(i + 1) - 1, state_.lineCount);
  }
  return state_.lineCount;
}

void Viewer::NextSection() {
  ViewerState& s = state_;
  const int count = image_.sectionCount();
  if (count == 0) return;
  if (s.firstLine < image_.sectionStart(1)) {
    // Above the first section the lookup leaves currentSection as it was (maybe
    // from a section read earlier); "+" goes to the first section whose start
    // lies after firstLine, which is section 1.
    s.currentSection = 1;
  } else {
    SectionFirstLine();
    if (s.currentSection >= count) return;
    ++s.currentSection;
  }
  ScrollTo(image_.sectionStart(s.currentSection));
}

void Viewer::PreviousSection() {
  ViewerState& s = state_;
  const int count = image_.sectionCount();
  int line = s.firstLine;
  if (count <= 1 || s.firstLine < image_.sectionStart(1)) {
    // No sections, one section, or the window above the first one: line 1.
    line = 1;
  } else {
    const int start = SectionFirstLine();
    if (s.firstLine != start) {
      line = start;
    } else if (s.currentSection > 1) {
      line = image_.sectionStart(s.currentSection - 1);
    }
  }
  ScrollTo(line);
}

}  // namespace selfdoc
