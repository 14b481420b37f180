// The key loop: one key at a time, upper-cased, through the extended or the
// ordinary table, then the position figure. Also the shared movements, the
// quit question and the redraw after a resize.

#include <algorithm>

#include "screen/keyboard.h"
#include "viewer/viewer.h"

namespace selfdoc {

namespace {

constexpr int kMaxColumnOffsetForStep = 185;  // Right and Tab stop above this
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kCtrlL = 12;
constexpr std::uint8_t kCtrlS = 19;
// Ctrl-PgDn (0x76) after upper-casing; Shift-F3 has this code as well.
constexpr std::uint8_t kCtrlPgDnUpperCased = 0x56;

}  // namespace

int Viewer::PageStep() const { return std::max(1, state.screenRows - 3); }

void Viewer::DispatchKeys() {
  Keyboard& keyboard = screen_.keyboard;
  for (;;) {
    std::uint8_t key = Keyboard::UpperCaseKey(keyboard.GetKey());
    state.lastKey = key;
    bool extended = keyboard.ExtendedKey;
    if (extended && key == scan::kF10) {
      keyboard.ExtendedKey = false;
      extended = false;
      key = 'M';
    }
    if (!extended && key == kEnter) key = 'R';

    if (extended) {
      switch (key) {
        case scan::kUp:
          if (state.windowTop > 0) {
            ScrollWindow(ScrollDirection::kDown);
            --state.firstLine;
            --state.windowTop;
            UpdateMark();
            if (state.markFollows) {
              DrawWindow();
            } else {
              DrawLine(state.firstLine, 2);
            }
          }
          break;
        case scan::kDown:
          LineDown();
          break;
        case scan::kLeft:
          if (state.columnOffset > 0) {
            --state.columnOffset;
            DrawWindow();
          }
          break;
        case scan::kRight:
          if (state.columnOffset <= kMaxColumnOffsetForStep) {
            ++state.columnOffset;
            DrawWindow();
          }
          break;
        case scan::kShiftF1:  // also Ctrl-Right
          ShiftRight8();
          break;
        case scan::kShiftTab:
        case scan::kDel:  // also Ctrl-Left
          ShiftLeft8();
          break;
        case scan::kPgDn:
          if (state.firstLine + PageStep() < state.lineCount) {
            state.firstLine += PageStep();
            state.windowTop += PageStep();
            UpdateMark();
            DrawWindow();
          }
          break;
        case scan::kPgUp:
          if (state.windowTop > 0) {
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
          break;
        case scan::kHome:
        case scan::kCtrlPgUp:
          state.firstLine = 1;
          state.windowTop = 0;
          UpdateMark();
          DrawWindow();
          break;
        case scan::kEnd:
        case kCtrlPgDnUpperCased:
          if (state.screenRows - 2 < state.lineCount) {
            state.firstLine = state.lineCount - PageStep();
            state.windowTop = state.firstLine - 1;
            UpdateMark();
            DrawWindow();
          }
          break;
        case scan::kAltC:
          if (ColourDisplay()) {
            const std::uint8_t scheme = image_.colourScheme();
            image_.setColourScheme(scheme >= 18 ? 0 : static_cast<std::uint8_t>(scheme + 1));
            ApplyColourScheme(image_.colourScheme());
            SetMessageAttr();
            DrawTitleAndStatus();
            DrawWindow();
          }
          break;
        case scan::kF1:  // the help screen
        default:
          break;
      }
    } else {
      switch (key) {
        case 'B':
          ToggleMark();
          break;
        case '+':
          NextSection();
          break;
        case '-':
          PreviousSection();
          break;
        case ' ':
          LineDown();
          break;
        case kTab:
          ShiftRight8();
          break;
        case 'S':
          SetBookmark();
          break;
        case kCtrlS:
          GoToBookmark();
          break;
        case kEsc:
          // With an entry menu Esc opens it; without one it offers to quit.
          if (image_.menuEntryCount() <= 1) AskQuit();
          break;
        case 'I':       // the information screen
        case 'F':       // find
        case 'R':       // repeat the search (Enter too)
        case kCtrlL:    // repeat the search
        case 'T':       // send to file
        case 'P':       // print
        case 'M':       // the entry menu (F10 too)
        case 'X':       // run a program named in the text
        case 'H':       // the help screen
        default:
          break;
      }
    }

    RefreshPosition();
    if (!extended && key == 'Q') return;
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

void Viewer::ShiftLeft8() {
  state.columnOffset = state.columnOffset < 8 ? 0 : state.columnOffset - 8;
  DrawWindow();
}

void Viewer::ShiftRight8() {
  if (state.columnOffset > kMaxColumnOffsetForStep) return;
  state.columnOffset += 8;
  DrawWindow();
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
  DrawTitleAndStatus();
  DrawWindow();
}

}  // namespace selfdoc
