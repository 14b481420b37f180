// The key loop: one key at a time, upper-cased, through the command table,
// then the position figure. Also the viewer's own commands, the quit question
// and the redraw after a resize.

#include <algorithm>

#include "screen/keyboard.h"
#include "viewer/colour_schemes.h"
#include "viewer/viewer.h"

namespace selfdoc {

namespace {

constexpr int kMaxColumnOffsetForStep = kMaxColumnOffset - 8;  // Right and Tab stop above this

constexpr KeyCode Ordinary(std::uint8_t code) { return {code, false}; }
constexpr KeyCode Extended(std::uint8_t scanCode) { return {scanCode, true}; }
// An extended key as the table sees it: its scan code upper-cased like a
// letter, so that Ctrl-Left (73h) reads as Del (53h).
constexpr KeyCode ExtendedUpperCased(std::uint8_t scanCode) { return Extended(Keyboard::UpperCaseKey(scanCode)); }

constexpr KeyCode kMenuKey = Ordinary('M');
constexpr KeyCode kRepeatSearchKey = Ordinary('R');
constexpr KeyCode kQuitKey = Ordinary('Q');

// The viewer's own commands. Keys that share a code after upper-casing share
// a row. The commands of the layers above are bound by the frame (see
// command_table.h).
struct ViewerCommand {
  KeyCode key;
  void (Viewer::*command)();
};

constexpr ViewerCommand kViewerCommands[] = {
    {Extended(scan::kUp), &Viewer::LineUp},
    {Extended(scan::kDown), &Viewer::LineDown},
    {Ordinary(' '), &Viewer::LineDown},
    {Extended(scan::kLeft), &Viewer::ColumnLeft},
    {Extended(scan::kRight), &Viewer::ColumnRight},
    {ExtendedUpperCased(scan::kCtrlRight), &Viewer::ShiftRight8},  // Shift-F1 as well
    {Ordinary(key::kTab), &Viewer::ShiftRight8},
    {Extended(scan::kShiftTab), &Viewer::ShiftLeft8},
    {ExtendedUpperCased(scan::kCtrlLeft), &Viewer::ShiftLeft8},  // Del as well
    {Extended(scan::kPgDn), &Viewer::PageDown},
    {Extended(scan::kPgUp), &Viewer::PageUp},
    {Extended(scan::kHome), &Viewer::GoToStart},
    {Extended(scan::kCtrlPgUp), &Viewer::GoToStart},
    {Extended(scan::kEnd), &Viewer::GoToEnd},
    {ExtendedUpperCased(scan::kCtrlPgDn), &Viewer::GoToEnd},  // Shift-F3 as well
    {Extended(scan::kAltC), &Viewer::NextColourScheme},
    {Ordinary('B'), &Viewer::ToggleMark},
    {Ordinary('S'), &Viewer::SetBookmark},
    {Ordinary(key::kCtrlS), &Viewer::GoToBookmark},
    {Ordinary('+'), &Viewer::NextSection},
    {Ordinary('-'), &Viewer::PreviousSection},
    {Ordinary(key::kEsc), &Viewer::MenuOrQuit},
};

}  // namespace

void Viewer::BindViewerCommands() {
  for (const ViewerCommand& entry : kViewerCommands) {
    commands.Bind(entry.key, [this, command = entry.command] { (this->*command)(); });
  }
}

int Viewer::PageStep() const { return std::max(1, state.screenRows - 3); }

void Viewer::DispatchKeys() {
  for (;;) {
    const Keyboard::KeyOrMouse input = screen_.keyboard.GetKeyOrMouse();
    if (input.mouse) {
      OnMouse(*input.mouse);
    } else if (RunKey(input.key)) {
      return;
    }
  }
}

bool Viewer::RunKey(KeyCode key) {
  KeyCode pressed = Keyboard::UpperCaseKey(key);
  state.lastKey = pressed.code;
  if (pressed == Extended(scan::kF10)) pressed = kMenuKey;
  if (pressed == Ordinary(key::kEnter)) pressed = kRepeatSearchKey;
  commands.Run(pressed);
  RefreshPosition();
  return pressed == kQuitKey;
}

// A wheel notch is three Down or Up keys, the mark following as it does for
// them; a click in the text does nothing.
void Viewer::OnMouse(const MouseReport& report) {
  if (report.action == MouseReport::Action::kPress) return;
  const KeyCode key = Extended(report.action == MouseReport::Action::kWheelDown ? scan::kDown : scan::kUp);
  for (int i = 0; i < kWheelLines; ++i) RunKey(key);
}

void Viewer::LineUp() {
  if (state.windowTop == 0) return;
  --state.firstLine;
  --state.windowTop;
  UpdateMark();
  ScrollWindow(ScrollDirection::kDown);
  // A block that follows the window ends on its last line, which moved up.
  if (state.markFollows) {
    DrawWindow();
  } else {
    DrawLine(state.firstLine, 2);
  }
}

void Viewer::LineDown() {
  if (state.windowTop + state.screenRows - 2 >= state.lineCount) return;
  ++state.firstLine;
  ++state.windowTop;
  UpdateMark();
  ScrollWindow(ScrollDirection::kUp);
  DrawLine(state.windowTop + state.screenRows - 2, state.screenRows - 1);
}

void Viewer::ColumnLeft() {
  if (state.columnOffset == 0) return;
  --state.columnOffset;
  DrawWindow();
}

void Viewer::ColumnRight() {
  if (state.columnOffset > kMaxColumnOffsetForStep) return;
  ++state.columnOffset;
  DrawWindow();
}

void Viewer::ShiftLeft8() {
  state.columnOffset = state.columnOffset < 8 ? 0 : state.columnOffset - 8;
  DrawWindow();
}

void Viewer::ShiftRight8() {
  if (state.columnOffset > kMaxColumnOffsetForStep) return;
  state.columnOffset += 8;
  DrawWindow();
}

void Viewer::PageUp() {
  if (state.windowTop == 0) return;
  if (state.firstLine < state.screenRows - 2) {
    state.firstLine = 1;
    state.windowTop = 0;
  } else {
    state.firstLine -= PageStep();
    state.windowTop -= PageStep();
  }
  UpdateMark();
  DrawWindow();
}

void Viewer::PageDown() {
  if (state.firstLine + PageStep() >= state.lineCount) return;
  state.firstLine += PageStep();
  state.windowTop += PageStep();
  UpdateMark();
  DrawWindow();
}

void Viewer::GoToStart() {
  state.firstLine = 1;
  state.windowTop = 0;
  UpdateMark();
  DrawWindow();
}

void Viewer::GoToEnd() {
  if (state.screenRows - 2 >= state.lineCount) return;
  state.firstLine = state.lineCount - PageStep();
  state.windowTop = state.firstLine - 1;
  UpdateMark();
  DrawWindow();
}

void Viewer::NextColourScheme() {
  if (!ColourDisplay()) return;
  const std::uint8_t scheme = image_.colourScheme();
  image_.setColourScheme(scheme >= kLastColourScheme ? 0 : static_cast<std::uint8_t>(scheme + 1));
  ApplyColourScheme(image_.colourScheme());
  SetMessageAttr();
  DrawTitleAndStatus();
  DrawWindow();
}

void Viewer::MenuOrQuit() {
  // With an entry menu Esc opens it, as M does; without one it offers to quit.
  if (image_.menuEntryCount() > 1) {
    commands.Run(kMenuKey);
  } else {
    AskQuit();
  }
}

void Viewer::AskQuit() {
  const std::uint8_t answer = AskQuestion("  Quit? (Y/N) ", 'Y', "YN\x1b", MakeAttr(7, 0), true, "  ");
  if (answer == 'Y') {
    RestoreScreen();
    services_.process.Exit(0);
  }
}

void Viewer::Resized() {
  state.screenRows = std::max(3, screen_.grid.rows());
  UpdateMark();  // a following mark ends at the window's new last line
  DrawTitleAndStatus();
  DrawWindow();
  if (redrawQuestion_) redrawQuestion_();
}

}  // namespace selfdoc
