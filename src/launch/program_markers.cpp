/*
 * Finds the marker lines in the text window, keeps one as the selection and hands its text to the
 * launch. SelectProgram drives this: with two or more markers it loops on keys until one is run or
 * Esc is pressed. The selection is shared with the resize callback, which may move it, so the loop
 * checks it anew after each key.
 */
#include "launch/program_markers.h"

#include <functional>

#include "document/line_elements.h"
#include "screen/resize_redraw.h"
#include "screen/video.h"
#include "viewer/whole_line.h"

namespace selfdoc {

int ProgramMarkers::LastLine() const { return viewer_.state().screenRows - 2 + viewer_.state().windowTop; }

// By the stored bytes, as the drawing hides the marker: a line whose "[X"
// comes only out of the decoding is drawn as text, and so never runs.
bool ProgramMarkers::IsMarkerLine(int n) const {
  if (n < 1 || n > viewer_.state().lineCount) return false;
  const LineDecoder& decoder = viewer_.decoder();
  const bool packed = decoder.document().packed() != 0;
  const StoredLine stored = decoder.Line(n);
  return !TextShape(stored, packed).pictureLine() && ScreenShape(stored, packed).programMarker;
}

void ProgramMarkers::StepMarker(bool forward) {
  const int first = viewer_.state().firstLine;
  const int last = LastLine();
  if (forward) {
    sel_ = sel_ == last ? first : sel_ + 1;
  } else {
    sel_ = sel_ == first ? last : sel_ - 1;
  }
}

void ProgramMarkers::MoveMarkerSelection(bool forward) {
  const int top = viewer_.state().windowTop;
  if (sel_ > top) viewer_.DrawLine(sel_, sel_ - top + 1);
  // Ends only at a marker line, so callers make sure the window holds one; a lone marker is found
  // again after a full circle.
  do {
    StepMarker(forward);
  } while (!IsMarkerLine(sel_));
  HighlightSelection();
}

void ProgramMarkers::HighlightSelection() {
  const TextAttr highlight = viewer_.ColourDisplay() ? MakeAttr(0, 3) : MakeAttr(0, 7);
  // The whole row, whatever the column offset: its characters stay as drawn.
  viewer_.port().PutAttrs(1, sel_ - viewer_.state().windowTop + 1, highlight, ScreenGrid::kColumns);
}

int ProgramMarkers::MarkersInWindow() const {
  int count = 0;
  for (int line = viewer_.state().firstLine; line <= LastLine(); ++line) count += IsMarkerLine(line) ? 1 : 0;
  return count;
}

void ProgramMarkers::DrawPrompt() {
  const TextAttr promptAttr = viewer_.ColourDisplay() ? MakeAttr(14, 4) : MakeAttr(0, 7);
  viewer_.port().PutString(1, viewer_.state().screenRows, promptAttr, kPrompt);
}

// A smaller window may hold none of the markers: then nothing is highlighted
// and only Esc is left to the reader.
void ProgramMarkers::RedrawChoice() {
  DrawPrompt();
  if (sel_ >= viewer_.state().firstLine && sel_ <= LastLine()) {
    HighlightSelection();
  } else if (MarkersInWindow() > 0) {
    // Just above the window, so that the forward step tests the window's first line too.
    sel_ = viewer_.state().firstLine - 1;
    MoveMarkerSelection(true);
  }
}

void ProgramMarkers::SelectProgram() {
  const ViewerState& s = viewer_.state();
  const int count = MarkersInWindow();
  bool run = false;
  if (count >= 2) {
    DrawPrompt();
    sel_ = s.firstLine - 1;
    MoveMarkerSelection(true);
    // Held for as long as the choice lasts; what lies beneath is drawn first, then the prompt and
    // highlight over it.
    const RedrawOnResize redraw = viewer_.port().RedrawWhileOpen([this](const std::function<void()>& beneath) {
      beneath();
      RedrawChoice();
    });
    for (bool choosing = true; choosing;) {
      const KeyCode key = Keyboard::UpperCaseKey(viewer_.port().GetKey());
      const bool shown = sel_ >= s.firstLine && sel_ <= LastLine();
      if (key.extended) {
        // With no marker in the window, the search an arrow key starts would circle for ever.
        if (!shown) continue;
        if (key.code == scan::kUp || key.code == scan::kLeft) MoveMarkerSelection(false);
        if (key.code == scan::kDown || key.code == scan::kRight) MoveMarkerSelection(true);
      } else if ((key.code == key::kEnter || key.code == 'X') && shown) {
        run = true;
        choosing = false;
      } else if (key.code == key::kEsc) {
        choosing = false;
      }
    }
  } else if (count == 1) {
    sel_ = s.firstLine;
    while (!IsMarkerLine(sel_)) ++sel_;
    run = true;
  }
  // After Esc, or with no marker, nothing runs, but the redraw still takes away the prompt and
  // highlight.
  if (run) launch_.RunMarkedProgram(WholeLine(viewer_.decoder()).Decode(sel_, true));
  viewer_.DrawTitleAndStatus();
  viewer_.DrawWindow();
}

}  // namespace selfdoc
