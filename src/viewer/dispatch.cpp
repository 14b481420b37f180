// The key loop: one key at a time, upper-cased, through the command table,
// then the position figure. Also the viewer's own commands, the quit question
// and the redraw after a resize.

#include <algorithm>
#include <utility>

#include "screen/keyboard.h"
#include "viewer/colour_schemes.h"
#include "viewer/fit_text.h"
#include "viewer/viewer.h"

namespace selfdoc {

namespace {

// An extended key as the table sees it: its scan code upper-cased like a
// letter, so that Ctrl-Left (73h) reads as Del (53h).
constexpr KeyCode ExtendedUpperCased(std::uint8_t scanCode) { return Extended(Keyboard::UpperCaseKey(scanCode)); }

constexpr KeyCode kMenuKey = Ordinary('M');
constexpr KeyCode kRepeatSearchKey = Ordinary('R');
constexpr KeyCode kQuitKey = Ordinary('Q');

// A row of the viewer's own commands (Viewer::BindViewerCommands). The
// commands of the layers above are bound by the frame (see command_table.h).
struct ViewerCommand {
  KeyCode key;
  void (Viewer::*command)();
};

}  // namespace

void Viewer::BindCommand(KeyCode key, CommandTable::Command command) { commands_.Bind(key, std::move(command)); }

void Viewer::BindExactCommand(KeyCode key, CommandTable::Command command) {
  commands_.BindExact(key, std::move(command));
}

void Viewer::BindViewerCommands() {
  // Keys that share a code after upper-casing share a row. Named here, where
  // the commands, private to the viewer, may be named.
  static constexpr ViewerCommand kViewerCommands[] = {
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
  for (const ViewerCommand& entry : kViewerCommands) {
    commands_.Bind(entry.key, [this, command = entry.command] { (this->*command)(); });
  }
  BindPagerCommands();
}

int Viewer::PageStep() const { return std::max(1, state_.screenRows - 3); }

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
  if (pressed == Extended(scan::kF10)) pressed = kMenuKey;
  if (pressed == Ordinary(key::kEnter)) pressed = kRepeatSearchKey;
  if (!commands_.RunExact(key)) commands_.Run(pressed);
  // A count typed before a key is that key's alone.
  if (!IsCountDigit(key)) pendingCount_ = 0;
  RefreshPosition();
  return pressed == kQuitKey;
}

// A wheel notch is three Down or Up keys, the mark following as it does for
// them; a click in the text does nothing unless the links take it.
void Viewer::OnMouse(const MouseReport& report) {
  if (report.action == MouseReport::Action::kPress) {
    if (linkHooks_.click && linkHooks_.click(report)) RefreshPosition();
    return;
  }
  const KeyCode key = Extended(report.action == MouseReport::Action::kWheelDown ? scan::kDown : scan::kUp);
  for (int i = 0; i < kWheelLines; ++i) RunKey(key);
}

void Viewer::LineUp() {
  if (state_.windowTop == 0) return;
  PlaceWindow(state_.firstLine - 1);
  UpdateMark();
  ScrollWindow(ScrollDirection::kDown);
  // A block that follows the window ends on its last line, which moved up.
  if (state_.markFollows) {
    DrawWindow();
  } else {
    DrawLine(state_.firstLine, 2);
  }
}

void Viewer::LineDown() {
  if (state_.windowTop + state_.screenRows - 2 >= state_.lineCount) return;
  PlaceWindow(state_.firstLine + 1);
  UpdateMark();
  ScrollWindow(ScrollDirection::kUp);
  DrawLine(state_.windowTop + state_.screenRows - 2, state_.screenRows - 1);
}

void Viewer::ColumnLeft() {
  if (state_.columnOffset == 0) return;
  --state_.columnOffset;
  DrawWindow();
}

void Viewer::ColumnRight() {
  if (!MayShiftRight()) return;
  ++state_.columnOffset;
  DrawWindow();
}

void Viewer::ShiftLeft8() {
  state_.columnOffset = state_.columnOffset < 8 ? 0 : state_.columnOffset - 8;
  DrawWindow();
}

void Viewer::ShiftRight8() {
  if (!MayShiftRight()) return;
  state_.columnOffset += 8;
  DrawWindow();
}

void Viewer::PageUp() {
  if (state_.windowTop == 0) return;
  ScrollTo(state_.firstLine < state_.screenRows - 2 ? 1 : state_.firstLine - PageStep());
}

void Viewer::PageDown() {
  if (state_.firstLine + PageStep() >= state_.lineCount) return;
  ScrollTo(state_.firstLine + PageStep());
}

void Viewer::GoToStart() { ScrollTo(1); }

void Viewer::GoToEnd() {
  if (state_.screenRows - 2 >= state_.lineCount) return;
  ScrollTo(state_.lineCount - PageStep());
}

void Viewer::NextColourScheme() {
  if (!ColourDisplay()) return;
  std::uint8_t& scheme = state_.settings.colourScheme;
  scheme = scheme >= kLastColourScheme ? 0 : static_cast<std::uint8_t>(scheme + 1);
  ApplyColourScheme(scheme);
  SetMessageAttr();
  DrawTitleAndStatus();
  DrawWindow();
}

void Viewer::SetMenuStyle(std::uint8_t style) { state_.settings.menuStyle = style; }

void Viewer::SetMenuEntry(int i, std::string_view text) {
  if (i < 1 || i > state_.settings.menuEntryCount()) return;
  RunSettings& settings = state_.settings;
  const std::size_t kept = CutToWidth(text, static_cast<int>(kMenuEntryColumns), settings.encoding);
  settings.menuEntries[static_cast<std::size_t>(i - 1)].assign(text.substr(0, kept));
}

void Viewer::MenuOrQuit() {
  // With an entry menu Esc opens it, as M does; without one it offers to quit.
  // While the search's matches are lit, Esc first puts them out.
  if (searchHooks_.escape && searchHooks_.escape()) return;
  if (image_.menuEntryCount() > 1) {
    commands_.Run(kMenuKey);
  } else {
    AskQuit();
  }
}

void Viewer::AskQuit() {
  const Answer answer = AskQuestion("  Quit? (Y/N) ", 'Y', "YN\x1b", MakeAttr(7, 0), true, "  ");
  if (answer == 'Y') QuitProgram();
}

void Viewer::QuitProgram() {
  RestoreScreen();
  services_.process.Exit(0);
}

void Viewer::Resized() {
  state_.screenRows = std::max(3, screen_.grid.rows());
  UpdateMark();  // a following mark ends at the window's new last line
  DrawTitleAndStatus();
  DrawWindow();
  if (notice_) notice_();
  if (redrawQuestion_) redrawQuestion_();
}

}  // namespace selfdoc
