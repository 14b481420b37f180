// The display's bytes fed into a terminal emulator must give back the grid,
// cell for cell and colours included, after every update: seeded random
// sequences of cells in every attribute, scrolls of the text window, windows
// opened and closed, resizes and the blink switch, in the PC's exact colours
// (256-colour and direct), the terminal's sixteen and eight, and monochrome.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_terminal.h"
#include "platform/cp437.h"
#include "platform/host/builtin_terminals.h"
#include "platform/host/colour_map.h"
#include "platform/pipe_terminal.h"
#include "support/key_event_text.h"
#include "support/test_name.h"

namespace selfdoc {
namespace {

using testing::EmulatedCell;
using testing::EmulatedTerminal;
using testing::PipeTerminal;

constexpr int kColumns = ScreenGrid::kColumns;
constexpr int kSeeds = 12;
constexpr int kStepsPerSeed = 80;

char32_t CodePoint(const std::string& utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return lead;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) ch = (ch << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return ch;
}

std::string Describe(const EmulatedCell& cell) {
  std::ostringstream out;
  out << "U+" << std::hex << static_cast<std::uint32_t>(cell.ch) << std::dec << " fg " << cell.fg << " bg " << cell.bg
      << (cell.bold ? " bold" : "") << (cell.underline ? " underline" : "") << (cell.blink ? " blink" : "")
      << (cell.reverse ? " reverse" : "");
  return out.str();
}

// What the terminal must show for a grid cell; blank is set for a cell whose
// foreground does not show (a blank may go out as an erase).
EmulatedCell Expected(ScreenCell cell, ColourDepth depth, bool blinking, bool& blank) {
  const TerminalLook look = LookOf(cell.attr, depth, blinking);
  EmulatedCell out;
  out.ch = look.invisible ? U' ' : CodePoint(GlyphUtf8(cell.ch));
  out.fg = look.fg;
  out.bg = look.bg;
  out.bold = look.bold;
  out.underline = look.underline;
  out.blink = look.blink;
  out.reverse = look.reverse;
  blank = out.ch == U' ' && !look.underline && !look.reverse;
  return out;
}

bool Shows(const EmulatedCell& shown, const EmulatedCell& expected, bool blank) {
  if (blank) return shown.ch == U' ' && shown.bg == expected.bg && !shown.underline && !shown.reverse;
  return shown.ch == expected.ch && shown.fg == expected.fg && shown.bg == expected.bg &&
         shown.bold == expected.bold && shown.underline == expected.underline && shown.blink == expected.blink &&
         shown.reverse == expected.reverse;
}

struct Look {
  const char* name;
  const char* type;
  bool noColour;
  ColourDepth depth;
  bool builtIn = false;  // the description built into the program, not terminfo's
  // Its moves, scrolls and region in zero-padded forms that only the
  // interpreter writes.
  bool interpreted = false;
  PipeTerminal::Environment environment = {};
};

// The terminal's own sixteen colours on a terminal that has more.
const PipeTerminal::Environment kPalette = {{"SELFDOC_COLOURS", "palette"}};

std::optional<TerminalDescription> DescriptionOf(const Look& look) {
  if (!look.builtIn) return std::nullopt;
  auto description = BuiltInDescription(look.type);
  if (!description || description->type != look.type) {
    ADD_FAILURE() << "no built-in " << look.type;
    return description;
  }
  if (look.interpreted) {
    for (const Capability capability : {Capability::kCup, Capability::kCuf, Capability::kCub, Capability::kHpa,
                                        Capability::kVpa, Capability::kIndn, Capability::kRin, Capability::kCsr}) {
      auto found = description->strings.find(capability);
      if (found == description->strings.end()) continue;
      for (std::size_t at = found->second.find("%d"); at != std::string::npos; at = found->second.find("%d", at + 4)) {
        found->second.replace(at, 2, "%02d");
      }
    }
  }
  return description;
}

class DisplayOnEmulator : public ::testing::TestWithParam<Look> {
 protected:
  void TearDown() override {
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
};

// One seeded run: the grid, the display on a pipe terminal, the emulator fed
// with what the display sends, and the updates so far for the failure message.
class SeededRun {
 public:
  SeededRun(const Look& look, unsigned seed)
      : look_(look), terminal_(look.type, "C.UTF-8", look.noColour, /*handleSignals=*/true, DescriptionOf(look), look.environment), emulator_(24, 80),
        random_(seed), grid_(terminal_.display->RowCount()) {
    for (int y = 1; y <= grid_.rows(); ++y) TextRow(y);
  }

  ::testing::AssertionResult Step() {
    switch (Pick(0, 9)) {
      case 0:
      case 1:
        Cells();
        break;
      case 2:
        TextRow(Pick(1, grid_.rows()));
        break;
      case 3:
      case 4:
        Scroll();
        break;
      case 5:
        OpenOrCloseWindow();
        break;
      case 6:
        Resize();
        break;
      case 7:
        blinking_ = !blinking_;
        terminal_.display->SetBlink(blinking_);
        log_ << "blink " << blinking_ << "; ";
        break;
      default:
        Cells();
        OpenOrCloseWindow();
        break;
    }
    cursor_ = Pick(0, 1) == 0 ? CursorState{1, 1, 0, 0}
                              : CursorState{Pick(1, kColumns), Pick(1, grid_.rows()), static_cast<std::uint8_t>(Pick(0, 6)), 7};
    terminal_.display->Present(grid_, cursor_);
    emulator_.Feed(terminal_.TakeOutput());
    return Compare();
  }

  std::string log() const { return log_.str(); }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  ScreenCell AnyCell() {
    return {static_cast<std::uint8_t>(Pick(0, 255)), static_cast<TextAttr>(Pick(0, 255))};
  }

  void Cells() {
    const int count = Pick(1, 30);
    for (int i = 0; i < count; ++i) grid_.SetCellAt(ScreenGrid::IndexOf(Pick(1, kColumns), Pick(1, grid_.rows())), AnyCell());
    log_ << count << " cells; ";
  }

  // A line of text as the viewer writes one: words, then blanks to the end,
  // in one attribute (now and then with a highlighted word).
  void TextRow(int y) {
    const auto attr = static_cast<TextAttr>(Pick(0, 255));
    const int length = Pick(0, kColumns);
    for (int x = 1; x <= kColumns; ++x) {
      const bool word = x <= length && Pick(0, 5) != 0;
      grid_.SetCellAt(ScreenGrid::IndexOf(x, y), {static_cast<std::uint8_t>(word ? Pick('a', 'z') : ' '), attr});
    }
    if (Pick(0, 3) == 0) grid_.SetCellAt(ScreenGrid::IndexOf(Pick(1, kColumns), y), AnyCell());
  }

  std::vector<ScreenCell> RowOf(int y) const {
    std::vector<ScreenCell> cells;
    for (int x = 1; x <= kColumns; ++x) cells.push_back(grid_.Cell(x, y));
    return cells;
  }
  void SetRow(int y, const std::vector<ScreenCell>& cells) {
    for (int x = 1; x <= kColumns; ++x) grid_.SetCellAt(ScreenGrid::IndexOf(x, y), cells[static_cast<std::size_t>(x - 1)]);
  }

  // A row the scroll uncovered: new text, or (as blank lines and repeated
  // rules do) the very row that stood there before the move, or a copy of
  // the row it comes in beside.
  void UncoveredRow(int y, const std::vector<ScreenCell>& before, int beside) {
    switch (Pick(0, 3)) {
      case 0:
        SetRow(y, before);
        break;
      case 1:
        SetRow(y, RowOf(beside));
        break;
      default:
        TextRow(y);
        break;
    }
  }

  // The text window (or another block of rows) moves by a few rows, and the
  // rows it uncovers get new text or repeat a row; one or two such moves
  // before an update, or now and then a burst of one-row moves of the window
  // both ways (keys that came together), up to more than the window's height.
  void Scroll() {
    const bool burst = Pick(0, 4) == 0;
    const int moves = burst ? Pick(3, 2 * grid_.rows()) : Pick(1, 2);
    const bool burstUp = Pick(0, 1) == 0;
    for (int m = 0; m < moves; ++m) {
      const bool window = burst || Pick(0, 3) != 0;
      const int top = window ? 2 : Pick(1, grid_.rows() - 1);
      const int bottom = window ? grid_.rows() - 1 : Pick(top + 1, grid_.rows());
      const int height = bottom - top + 1;
      const int by = burst ? 1 : Pick(1, std::min(3, height));
      const bool up = burst ? (Pick(0, 5) != 0) == burstUp : Pick(0, 1) == 0;
      const int firstUncovered = up ? bottom - by + 1 : top;
      std::vector<std::vector<ScreenCell>> before;
      for (int y = firstUncovered; y < firstUncovered + by; ++y) before.push_back(RowOf(y));
      if (up) {
        grid_.MoveRows(top + by, top, height - by);
      } else {
        grid_.MoveRows(top, top + by, height - by);
      }
      // Down, the uncovered rows are filled from the bottom up, each beside
      // the one below it.
      for (int i = 0; i < by; ++i) {
        const int y = up ? firstUncovered + i : firstUncovered + by - 1 - i;
        UncoveredRow(y, before[static_cast<std::size_t>(y - firstUncovered)], up ? y - 1 : y + 1);
      }
      terminal_.display->NoteScroll(top, bottom, up ? -by : by);
      log_ << "scroll " << top << ".." << bottom << " " << (up ? "up " : "down ") << by << "; ";
    }
  }

  void OpenOrCloseWindow() {
    if (!windows_.empty() && Pick(0, 1) == 0) {
      const Window& window = windows_.back();
      for (const auto& [index, cell] : window.under) grid_.SetCellAt(index, cell);
      windows_.pop_back();
      log_ << "close window; ";
      return;
    }
    const int left = Pick(1, kColumns - 2);
    const int right = Pick(left + 2, std::min(kColumns, left + 50));
    const int top = Pick(1, grid_.rows() - 2);
    const int bottom = Pick(top + 2, grid_.rows());
    const auto attr = static_cast<TextAttr>(Pick(0, 255));
    Window window;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const long index = ScreenGrid::IndexOf(x, y);
        window.under.emplace_back(index, grid_.CellAt(index));
        const bool edge = y == top || y == bottom || x == left || x == right;
        grid_.SetCellAt(index, {static_cast<std::uint8_t>(edge ? 0xCD : ' '), attr});
      }
    }
    windows_.push_back(std::move(window));
    log_ << "window " << left << "," << top << ".." << right << "," << bottom << "; ";
  }

  void Resize() {
    const bool tooSmall = Pick(0, 9) == 0;
    const int rows = tooSmall ? Pick(5, 11) : Pick(12, 40);
    const int columns = tooSmall ? Pick(60, 100) : Pick(80, 100);
    ::setenv("LINES", std::to_string(rows).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    std::raise(SIGWINCH);
    emulator_.Resize(rows, columns);
    const std::string event = testing::KeyEventText(terminal_.keys->WaitKey());
    if (event != "resize") log_ << "(no resize: " << event << ") ";
    grid_.resize(terminal_.display->RowCount());
    windows_.clear();
    for (int y = 1; y <= grid_.rows(); ++y) TextRow(y);
    rows_ = rows;
    columns_ = columns;
    log_ << "resize " << columns << "x" << rows << "; ";
  }

  // Past column 80 and below the grid: blanks in the background of the grid
  // row beside them (below the grid, the row above the status line's).
  EmulatedCell Margin(int y, int rows) const {
    const int beside = y <= rows ? y : std::max(rows - 1, 1);
    EmulatedCell blank;
    blank.bg = LookOf(grid_.Cell(kColumns, beside).attr, look_.depth, blinking_).bg;
    return blank;
  }

  ::testing::AssertionResult Compare() {
    if (columns_ < kColumns || rows_ < TerminalDisplay::kMinRows) return ::testing::AssertionSuccess();  // the notice
    const int rows = std::min(grid_.rows(), rows_);
    for (int y = 1; y <= rows_; ++y) {
      for (int x = 1; x <= columns_; ++x) {
        bool blank = true;
        const EmulatedCell expected =
            y <= rows && x <= kColumns ? Expected(grid_.Cell(x, y), look_.depth, blinking_, blank) : Margin(y, rows);
        const EmulatedCell shown = emulator_.Cell(x, y);
        if (!Shows(shown, expected, blank)) {
          return ::testing::AssertionFailure() << "cell " << x << "," << y << " shows " << Describe(shown)
                                               << ", expected " << Describe(expected) << (blank ? " (blank)" : "")
                                               << " after: " << log_.str();
        }
      }
    }
    if (cursor_.hidden() == emulator_.cursorVisible()) {
      return ::testing::AssertionFailure() << "cursor visible " << emulator_.cursorVisible() << " after: " << log_.str();
    }
    if (!cursor_.hidden() && (emulator_.cursorX() != cursor_.x || emulator_.cursorY() != cursor_.y)) {
      return ::testing::AssertionFailure() << "cursor at " << emulator_.cursorX() << "," << emulator_.cursorY()
                                           << ", expected " << cursor_.x << "," << cursor_.y << " after: " << log_.str();
    }
    return ::testing::AssertionSuccess();
  }

  struct Window {
    std::vector<std::pair<long, ScreenCell>> under;
  };

  Look look_;
  PipeTerminal terminal_;
  EmulatedTerminal emulator_;
  std::mt19937 random_;
  ScreenGrid grid_;
  std::vector<Window> windows_;
  CursorState cursor_{1, 1, 0, 0};
  bool blinking_ = true;
  int rows_ = 24;
  int columns_ = 80;
  std::ostringstream log_;
};

TEST_P(DisplayOnEmulator, GivesBackTheGridAfterEveryUpdate) {
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    SeededRun run(GetParam(), seed);
    for (int step = 1; step <= kStepsPerSeed; ++step) {
      const ::testing::AssertionResult same = run.Step();
      ASSERT_TRUE(same) << "seed " << seed << ", step " << step;
    }
  }
}

// A terminal of 100 columns: the 20 past the document's 80 take the title's,
// the text window's and the status line's backgrounds on their rows, on a
// terminal that erases in the background in force (tmux) and on one that
// does not (xterm), and follow a scroll of the text window.
class WideTerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(WideTerminal, TheColumnsPast80TakeTheirRowsBackground) {
  PipeTerminal terminal(GetParam(), "C.UTF-8", false, false, std::nullopt, {{"COLUMNS", "100"}, {"LINES", "25"}});
  ::unsetenv("COLUMNS");
  ::unsetenv("LINES");
  EmulatedTerminal emulator(25, 100);
  ScreenGrid grid(terminal.display->RowCount());
  ASSERT_EQ(grid.rows(), 25);
  constexpr TextAttr kTitle = 0x70, kText = 0x1E, kStatus = 0x30;
  const auto fill = [&](int y, TextAttr attr, char c) {
    for (int x = 1; x <= kColumns; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, y), {static_cast<std::uint8_t>(c), attr});
  };
  fill(1, kTitle, 't');
  for (int y = 2; y <= 24; ++y) fill(y, kText, 'a' + static_cast<char>(y));
  fill(25, kStatus, 's');
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  emulator.Feed(terminal.TakeOutput());
  const auto background = [&](TextAttr attr) { return LookOf(attr, ColourDepth::kExact256, true).bg; };
  const auto expectMargin = [&](const char* when) {
    for (int y = 1; y <= 25; ++y) {
      const TextAttr attr = y == 1 ? kTitle : y == 25 ? kStatus : kText;
      for (int x = kColumns + 1; x <= 100; ++x) {
        const EmulatedCell cell = emulator.Cell(x, y);
        ASSERT_EQ(cell.bg, background(attr)) << when << ": cell " << x << "," << y;
        ASSERT_EQ(cell.ch, U' ') << when << ": cell " << x << "," << y;
      }
    }
  };
  expectMargin("first drawn");
  // The text window scrolls up by a line: a new bottom line in another
  // background, whose margin follows.
  grid.MoveRows(3, 2, 22);
  fill(24, 0x4F, 'n');
  terminal.display->NoteScroll(2, 24, -1);
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  emulator.Feed(terminal.TakeOutput());
  EXPECT_EQ(emulator.Cell(100, 24).bg, background(0x4F)) << "the new line's margin";
  fill(24, kText, 'x');
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  emulator.Feed(terminal.TakeOutput());
  expectMargin("after a scroll");
}

// A terminal of 132 columns and a grid with a wide strip: the text rows
// marked wide show their strip past column 80, and the others (the title,
// the status line, a row no longer wide) blanks on their own background, after
// a scroll of the text window, a row that ends in blanks (which may go out as
// an erase to the row's end), and a strip made narrower than the terminal.
TEST_P(WideTerminal, AWideRowShowsItsStripPast80) {
  constexpr int kWidth = 132;
  PipeTerminal terminal(GetParam(), "C.UTF-8", false, false, std::nullopt,
                        {{"COLUMNS", std::to_string(kWidth)}, {"LINES", "25"}});
  ::unsetenv("COLUMNS");
  ::unsetenv("LINES");
  EXPECT_EQ(terminal.display->ColumnCount(), kWidth);
  EmulatedTerminal emulator(25, kWidth);
  ScreenGrid grid(terminal.display->RowCount());
  grid.SetWideColumns(kWidth);
  constexpr TextAttr kTitle = 0x70, kText = 0x1E, kStrip = 0x1F, kStatus = 0x30;
  const auto fill = [&](int y, TextAttr attr, char c) {
    for (int x = 1; x <= kColumns; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, y), {static_cast<std::uint8_t>(c), attr});
  };
  const auto fillStrip = [&](int y, char c) {
    grid.SetWideRow(y, true);
    for (int x = kColumns + 1; x <= grid.wideColumns(); ++x) grid.SetWideCell(x, y, {static_cast<std::uint8_t>(c), kStrip});
  };
  fill(1, kTitle, 't');
  for (int y = 2; y <= 24; ++y) {
    fill(y, kText, static_cast<char>('a' + y));
    fillStrip(y, static_cast<char>('A' + y));
  }
  fill(25, kStatus, 's');
  const auto present = [&] {
    terminal.display->Present(grid, CursorState{1, 1, 0, 0});
    emulator.Feed(terminal.TakeOutput());
  };
  const auto expectRows = [&](const char* when) {
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= kWidth; ++x) {
        bool blank = true;
        EmulatedCell expected;
        if (x <= kColumns) {
          expected = Expected(grid.Cell(x, y), ColourDepth::kExact256, true, blank);
        } else if (grid.WideRow(y) && x <= grid.wideColumns()) {
          expected = Expected(grid.WideCell(x, y), ColourDepth::kExact256, true, blank);
        } else {
          const ScreenCell beside = grid.WideRow(y) ? grid.WideCell(grid.wideColumns(), y) : grid.Cell(kColumns, y);
          expected.bg = LookOf(beside.attr, ColourDepth::kExact256, true).bg;
        }
        const EmulatedCell shown = emulator.Cell(x, y);
        ASSERT_TRUE(Shows(shown, expected, blank))
            << when << ": cell " << x << "," << y << " shows " << Describe(shown) << ", expected " << Describe(expected);
      }
    }
  };
  present();
  expectRows("first drawn");
  grid.MoveRows(3, 2, 22);
  fill(24, kText, 'n');
  fillStrip(24, 'N');
  terminal.display->NoteScroll(2, 24, -1);
  present();
  expectRows("after a scroll up");
  grid.MoveRows(2, 3, 22);
  fill(2, kText, 'u');
  fillStrip(2, 'U');
  terminal.display->NoteScroll(2, 24, 1);
  present();
  expectRows("after a scroll down");
  grid.SetWideRow(10, false);
  for (int x = 20; x <= kColumns; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, 12), {' ', kText});
  present();
  expectRows("a row no longer wide, a row ending in blanks");
  grid.SetWideColumns(100);
  for (int y = 2; y <= 24; ++y) fillStrip(y, static_cast<char>('a' + y));
  present();
  expectRows("a strip of 100 columns");
}

INSTANTIATE_TEST_SUITE_P(Types, WideTerminal, ::testing::Values("xterm-256color", "tmux-256color"),
                         selfdoc::testing::TestNameOfParam);

INSTANTIATE_TEST_SUITE_P(Looks, DisplayOnEmulator,
                         ::testing::Values(Look{"SixteenColours", "xterm-256color", false, ColourDepth::kSixteen, false,
                                                false, kPalette},
                                           Look{"EightColours", "xterm", false, ColourDepth::kEight},
                                           Look{"Monochrome", "xterm-256color", true, ColourDepth::kMonochrome},
                                           Look{"TmuxSixteenColours", "tmux-256color", false, ColourDepth::kSixteen,
                                                false, false, kPalette},
                                           Look{"LinuxConsole", "linux", false, ColourDepth::kEight},
                                           Look{"BuiltInEightColours", "xterm", false, ColourDepth::kEight, true},
                                           Look{"BuiltInSixteenColours", "xterm-256color", false,
                                                ColourDepth::kSixteen, true, false, kPalette},
                                           Look{"InterpretedMoves", "xterm-256color", false, ColourDepth::kSixteen,
                                                true, true, kPalette},
                                           Look{"Exact256", "xterm-256color", false, ColourDepth::kExact256},
                                           Look{"TmuxExact256", "tmux-256color", false, ColourDepth::kExact256},
                                           Look{"BuiltInExact256", "xterm-256color", false, ColourDepth::kExact256,
                                                true},
                                           Look{"ExactDirect", "xterm-256color", false, ColourDepth::kExactDirect,
                                                false, false, {{"COLORTERM", "truecolor"}}},
                                           Look{"ExactDirectOnEight", "xterm", false, ColourDepth::kExactDirect,
                                                false, false, {{"COLORTERM", "24bit"}}},
                                           Look{"InterpretedExactDirect", "xterm-256color", false,
                                                ColourDepth::kExactDirect, true, true, {{"COLORTERM", "truecolor"}}}),
                         [](const ::testing::TestParamInfo<Look>& param) { return param.param.name; });

}  // namespace
}  // namespace selfdoc
