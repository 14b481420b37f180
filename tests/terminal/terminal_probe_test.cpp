// The terminal backend in a real terminal: the probe runs in a tmux pane; the
// pane must show the grid's glyphs and colours, the keys tmux sends must come
// back as their PC codes, and the terminal must be given back at the end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/colour_map.h"
#include "probe_screen.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

using testing::PaneCells;
using testing::TmuxHarness;

std::string ExpectedRow(const ScreenGrid& grid, int y) {
  std::string row;
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) row += GlyphUtf8(grid.Cell(x, y).ch);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

class TerminalProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed; the real-terminal tests need it";
    logPath_ = directory_ / "keys.log";
  }

  void StartProbe(std::vector<std::string> extra = {}, int columns = 80, int rows = 25,
                  const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    std::vector<std::string> argv = {SELFDOC_TERMINAL_PROBE, "--log", logPath_};
    argv.insert(argv.end(), extra.begin(), extra.end());
    ASSERT_TRUE(tmux_.Start(columns, rows, argv, environment));
    ASSERT_TRUE(tmux_.WaitForText("q ends.")) << Screen();
  }

  std::vector<std::string> LoggedKeys() {
    std::vector<std::string> lines;
    std::ifstream in(logPath_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Sends one key and waits until the probe has logged it.
  std::string KeyReport(const std::string& key) {
    const std::size_t before = LoggedKeys().size();
    tmux_.SendKeys({key});
    if (!tmux_.WaitUntil([&] { return LoggedKeys().size() > before; })) return "(nothing reported)";
    return LoggedKeys()[before];
  }

  std::string Screen() {
    std::string text;
    for (const std::string& row : tmux_.CaptureText()) text += "|" + row + "\n";
    return text;
  }

  void ExpectGivenBack(const std::string& exitLine) {
    ASSERT_TRUE(tmux_.WaitForText(exitLine)) << Screen();
    EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0") << "the normal screen is back";
    EXPECT_EQ(tmux_.Format("#{cursor_flag}"), "1") << "the cursor is visible";
    EXPECT_FALSE(tmux_.WaitForText("terminal probe", std::chrono::milliseconds(0))) << Screen();
  }

  TmuxHarness tmux_;
  selfdoc::testing::TempDir directory_;
  std::string logPath_;
};

TEST_F(TerminalProbe, PaneShowsTheGridsGlyphs) {
  StartProbe();
  ScreenGrid grid(25);
  probe::DrawKnownScreen(grid);
  const std::vector<std::string> rows = tmux_.CaptureText();
  ASSERT_GE(rows.size(), 25u) << Screen();
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y - 1)], ExpectedRow(grid, y)) << "row " << y;
}

TEST_F(TerminalProbe, PaneShowsTheGridsColours) {
  StartProbe();
  ScreenGrid grid(25);
  probe::DrawKnownScreen(grid);
  const PaneCells cells = tmux_.CaptureCells();
  ASSERT_GE(cells.size(), 25u);
  int compared = 0;
  for (int y = 1; y <= 25; ++y) {
    const auto& row = cells[static_cast<std::size_t>(y - 1)];
    for (int x = 1; x <= ScreenGrid::kColumns && x <= static_cast<int>(row.size()); ++x) {
      const ScreenCell cell = grid.Cell(x, y);
      const testing::PaneCell& shown = row[static_cast<std::size_t>(x - 1)];
      const TerminalLook look = LookOf(cell.attr, ColourDepth::kSixteen, /*blinking=*/false);
      EXPECT_EQ(shown.bg, look.bg) << "background at " << x << "," << y;
      // Blanks may go out as erasures, which carry no foreground.
      const bool blank = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
      if (!blank) {
        EXPECT_EQ(shown.fg, look.fg) << "foreground at " << x << "," << y;
      }
      EXPECT_FALSE(shown.blink) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 25 * 80) << "captured rows are short";
  // White on blue in the glyph box, yellow on blue among the pairs, black on
  // light red with blinking off: the PC order turned into the terminal's.
  EXPECT_EQ(cells[2][2].fg, 15);
  EXPECT_EQ(cells[2][2].bg, 4);
  const int yellowOnBlue = probe::kColourLeft + 2 * 14 - 1;
  EXPECT_EQ(cells[probe::kColourTop + 1 - 1][static_cast<std::size_t>(yellowOnBlue)].fg, 11);
  EXPECT_EQ(cells[probe::kColourTop + 1 - 1][static_cast<std::size_t>(yellowOnBlue)].bg, 4);
  EXPECT_EQ(cells[probe::kColourTop + 12 - 1][probe::kColourLeft - 1].bg, 9);
}

struct KeyCase {
  const char* tmuxKey;
  const char* report;
};

const KeyCase kKeyCases[] = {
    {"F1", "key 3B ext"},     {";", "key 3B"},          {"BTab", "key 0F ext"},   {"C-Left", "key 73 ext"},
    {"M-c", "key 2E ext"},    {"Escape", "key 1B"},     {"C-s", "key 13"},        {"BSpace", "key 08"},
    {"C-PageDown", "key 76 ext"}, {"S-F1", "key 54 ext"}, {"End", "key 4F ext"},  {"Enter", "key 0D"},
    {"Tab", "key 09"},        {"C-l", "key 0C"},        {"M-1", "key 78 ext"},    {"F12", "key 86 ext"},
};

TEST_F(TerminalProbe, KeysArriveAsPcCodes) {
  StartProbe();
  for (const KeyCase& c : kKeyCases) EXPECT_EQ(KeyReport(c.tmuxKey), c.report) << c.tmuxKey;
  EXPECT_TRUE(tmux_.WaitForText("key 86 ext")) << "the probe's own log on screen\n" << Screen();
}

// The same keys with the terminal types readers run the program under: tmux
// sends its own sequences whatever the type, and the entry's key strings
// together with the fallbacks must find each.
class TerminalProbeUnderType : public TerminalProbe, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalProbeUnderType, KeysArriveAsPcCodes) {
  StartProbe({}, 80, 25, {{"TERM", GetParam()}});
  for (const KeyCase& c : kKeyCases) EXPECT_EQ(KeyReport(c.tmuxKey), c.report) << c.tmuxKey << " under " << GetParam();
  // Given back; the Linux console has no alternate screen, so the probe's
  // screen may stay (the viewer clears it itself at its end).
  tmux_.SendKeys({"q"});
  ASSERT_TRUE(tmux_.WaitForText("[exit 0]")) << Screen();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux_.Format("#{cursor_flag}"), "1");
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalProbeUnderType,
                         ::testing::Values("xterm", "xterm-256color", "screen", "screen-256color",
                                           "rxvt-unicode-256color", "linux"),
                         selfdoc::testing::TestNameOfParam);

TEST_F(TerminalProbe, QuitGivesTheTerminalBack) {
  StartProbe();
  EXPECT_EQ(tmux_.Format("#{alternate_on}"), "1");
  tmux_.SendKeys({"q"});
  ExpectGivenBack("[exit 0]");
}

TEST_F(TerminalProbe, CtrlCGivesTheTerminalBackAndEndsWith255) {
  StartProbe();
  tmux_.SendKeys({"C-c"});
  ExpectGivenBack("[exit 255]");
  EXPECT_TRUE(tmux_.WaitForText("^C")) << Screen();
}

TEST_F(TerminalProbe, CrashGivesTheTerminalBackAndEndsWithTheSignal) {
  StartProbe({"--crash-key"});
  tmux_.SendKeys({"x"});
  ExpectGivenBack("[exit " + std::to_string(128 + SIGSEGV) + "]");
}

TEST_F(TerminalProbe, ResizeIsReportedAndTheGridFollows) {
  StartProbe();
  tmux_.Resize(100, 30);
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    const auto keys = LoggedKeys();
    return !keys.empty() && keys.back() == "resize 30";
  })) << Screen();
  ASSERT_TRUE(tmux_.WaitUntil([&] {
    const auto rows = tmux_.CaptureText();
    return rows.size() == 30 && rows[29].find("q ends.") != std::string::npos;
  })) << Screen();
  for (const std::string& row : tmux_.CaptureText()) {
    EXPECT_LE(row.size(), 80u * 3) << "columns right of 80 stay blank: " << row;
  }
  // Expected row 1 is the title bar, cut at column 80 like every row.
  ScreenGrid grid(30);
  probe::DrawKnownScreen(grid);
  EXPECT_EQ(tmux_.CaptureText()[4], ExpectedRow(grid, 5));
}

TEST_F(TerminalProbe, SmallTerminalShowsWhatItNeeds) {
  StartProbe();
  tmux_.Resize(76, 20);
  EXPECT_TRUE(tmux_.WaitForText("Make the terminal at least 80 x 12; it is 76 x 20."))
      << Screen();
  tmux_.Resize(80, 25);
  EXPECT_TRUE(tmux_.WaitForText("q ends.")) << Screen();
  ScreenGrid grid(25);
  probe::DrawKnownScreen(grid);
  EXPECT_TRUE(tmux_.WaitUntil([&] { return tmux_.CaptureText().at(2) == ExpectedRow(grid, 3); })) << Screen();
}

}  // namespace
}  // namespace selfdoc
