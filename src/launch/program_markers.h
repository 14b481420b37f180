#pragma once
// The X key: the program marker lines in the text window, one picked with the
// arrow keys when there are several, and the chosen one run.

#include "launch/program_launch.h"
#include "viewer/viewer.h"

namespace selfdoc {

class ProgramMarkers {
 public:
  ProgramMarkers(Viewer& viewer, ProgramLaunch& launch) : viewer_(viewer), launch_(launch) {}
  ProgramMarkers(const ProgramMarkers&) = delete;
  ProgramMarkers& operator=(const ProgramMarkers&) = delete;

  // Runs the one marker line of the window at once, or lets the reader pick
  // one of several; the viewer is redrawn in every case.
  void SelectProgram();
  // Line n is a text line (not a picture line) whose stored bytes begin with
  // "[X", the marker the screen hides; lines past the end are not.
  bool IsMarkerLine(int n) const;
  // Moves the selection one line through the window, wrapping around.
  void StepMarker(bool forward);
  // Takes the highlight off the selected line and puts it on the next marker
  // line in that direction.
  void MoveMarkerSelection(bool forward);

  // The highlighted line; the line above the window before the first move.
  int selection() const { return sel_; }

  static constexpr std::string_view kPrompt =
      " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";
  static_assert(kPrompt.size() == 80);

 private:
  // The window's last line number (which may lie past the end).
  int LastLine() const;
  int MarkersInWindow() const;
  void HighlightSelection();
  void DrawPrompt();
  // After a resize: the prompt, and the highlight on the chosen marker, or on
  // the window's first marker when the chosen one is no longer shown.
  void RedrawChoice();

  Viewer& viewer_;
  ProgramLaunch& launch_;
  int sel_ = 0;
};

}  // namespace selfdoc
