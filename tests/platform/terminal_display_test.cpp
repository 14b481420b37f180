// The terminal display on a pipe terminal: what it sends for a screen, for a
// changed cell and for a scroll, in both locales and without colour.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "pipe_terminal.h"
#include "platform/cp437.h"
#include "platform/host/builtin_terminals.h"
#include "screen/video_adapter.h"

namespace selfdoc {
namespace {

using testing::PipeTerminal;

// True when bytes is well-formed UTF-8 (escape sequences are ASCII).
bool IsUtf8(const std::string& bytes) {
  // The loop header has no step of its own: i moves on by a whole sequence at the bottom, so each
  // pass starts at a lead byte.
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The top bits of the lead byte give the length: C3h >> 5 is 6, so two bytes; E2h >> 4 is 14,
    // so three; F0h >> 3 is 30, so four. A continuation byte such as 80h fits none of these and
    // gives 0, which the next line refuses.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the string is refused here, before the inner loop would
    // index past the last byte.
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Control bytes a cell's content could leak as; cursor movement and escape
// sequences use only BS, HT, LF, CR and ESC.
std::string LeakedControlBytes(const std::string& bytes) {
  std::string leaked;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const bool movement = b == 0x08 || b == 0x09 || b == 0x0A || b == 0x0D || b == 0x1B;
    // The byte itself is kept, not just a count, so a failed comparison with "" prints what
    // leaked. A cell's 0Ah sent raw would not show here, since it looks like cursor movement.
    if ((b < 0x20 && !movement) || b == 0x7F) leaked += c;
  }
  return leaked;
}

// The parameters of every "ESC [ ... m" in bytes, in order; an empty list
// counts as 0 (normal).
std::vector<int> SgrParameters(const std::string& bytes) {
  std::vector<int> parameters;
  // Only digits and semicolons may stand between the bracket and the m, so private sequences such
  // as ESC [?25h are not matched. Group 1 is the bare list.
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it) {
    const std::string list = (*it)[1].str();
    std::size_t start = 0;
    // The item is stored before the test for the end, so a list without a semicolon still gives
    // one parameter: "" gives 0, "38;5;227" gives 38, 5, 227.
    while (true) {
      const std::size_t end = list.find(';', start);
      const std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      parameters.push_back(item.empty() ? 0 : std::stoi(item));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return parameters;
}

// The list is flat: a 5 inside 38;5;n counts as parameter 5 just as blinking does. A check that 5
// is absent therefore only means something where colours go out as palette codes.
bool SendsSgr(const std::string& bytes, int parameter) {
  const std::vector<int> parameters = SgrParameters(bytes);
  return std::find(parameters.begin(), parameters.end(), parameter) != parameters.end();
}

bool SendsAnyColour(const std::string& bytes) {
  for (const int p : SgrParameters(bytes)) {
    // 30 to 49 takes in the extended forms 38 and 48 and the default colours 39 and 49, so even a
    // reset to the default colour counts as colour. 90 to 107 holds the bright ones.
    if ((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) return true;
  }
  return std::regex_search(bytes, std::regex("[34]8;5;"));
}

// One byte fills one cell, so text is in the PC's character set and not UTF-8: "\xC4" is a single
// box line. Columns and rows count from 1, and nothing wraps, so the caller keeps the text within
// the row.
void WriteText(ScreenGrid& grid, int x, int y, TextAttr attr, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    grid.SetCellAt(ScreenGrid::IndexOf(x + static_cast<int>(i), y), {static_cast<std::uint8_t>(text[i]), attr});
  }
}

// Lays the 256 bytes out as eight rows of 32, so rows must be at least 8. Byte 41h (65) lands in
// column 2 of row 3. All have the same attribute, so neighbouring cells need no attribute change
// between them.
ScreenGrid AllBytes(int rows) {
  ScreenGrid grid(rows);
  for (int byte = 0; byte < 256; ++byte) {
    grid.SetCellAt(ScreenGrid::IndexOf(1 + byte % 32, 1 + byte / 32), {static_cast<std::uint8_t>(byte), 0x1E});
  }
  return grid;
}

// Every Present in these tests gets this same cursor, so two frames differ only in their cells or
// in how attributes are shown.
constexpr CursorState kHidden{1, 1, 0, 0};
// The terminal's own sixteen colours, as SELFDOC_COLOURS=palette asks.
const PipeTerminal::Environment kPalette = {{"SELFDOC_COLOURS", "palette"}};

TEST(TerminalDisplay, ColourTerminalIsVgaInModeThree) {
  PipeTerminal terminal("xterm-256color");
  EXPECT_TRUE(terminal.display->ShowsColour());
  DisplayAdapter adapter(*terminal.display);
  EXPECT_EQ(adapter.Kind(), AdapterKind::kVgaColour);
  EXPECT_TRUE(adapter.EgaOrVga());
  EXPECT_EQ(adapter.Mode(), 3);
  adapter.SetMode(7);  // a colour terminal cannot be monochrome
  EXPECT_EQ(adapter.Mode(), 3);
  EXPECT_EQ(terminal.display->RowCount(), 24);  // the entry's lines#24: a pipe has no window size
}

TEST(TerminalDisplay, NoColourIsTheMonochromeAdapter) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8", /*noColour=*/true);
  EXPECT_FALSE(terminal.display->ShowsColour());
  const DisplayAdapter adapter(*terminal.display);
  EXPECT_EQ(adapter.Kind(), AdapterKind::kMda);
  EXPECT_FALSE(adapter.EgaOrVga());
  EXPECT_EQ(adapter.Mode(), 7);
  ScreenGrid grid(terminal.display->RowCount());
  // On a monochrome adapter 01h is underlined, 70h reversed and 0Fh bright, so each row calls for
  // one SGR parameter: 4, 7 and 1.
  WriteText(grid, 1, 1, 0x01, "under");
  WriteText(grid, 1, 2, 0x70, "reverse");
  WriteText(grid, 1, 3, 0x0F, "bright");
  terminal.display->SetBlink(false);
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_TRUE(SendsSgr(out, 4)) << "underline";
  EXPECT_TRUE(SendsSgr(out, 7)) << "reverse";
  EXPECT_TRUE(SendsSgr(out, 1)) << "bold";
  EXPECT_FALSE(SendsAnyColour(out)) << "no colour";
}

TEST(TerminalDisplay, EveryByteGoesOutAsItsGlyph) {
  PipeTerminal terminal("xterm-256color");
  const ScreenGrid grid = AllBytes(terminal.display->RowCount());
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_TRUE(IsUtf8(out));
  EXPECT_EQ(LeakedControlBytes(out), "");
  // Byte 0 and the space are not looked for. For the rest the glyph must occur somewhere in the
  // output; its position is not checked.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == ' ') continue;
    EXPECT_NE(out.find(GlyphUtf8(static_cast<std::uint8_t>(byte))), std::string::npos) << byte;
  }
}

TEST(TerminalDisplay, NonUtf8LocaleSendsAsciiStandIns) {
  PipeTerminal terminal("xterm-256color", "C");
  ASSERT_FALSE(terminal.session->utf8());
  const ScreenGrid grid = AllBytes(terminal.display->RowCount());
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_EQ(LeakedControlBytes(out), "");
  for (const char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  std::string greek;  // no letter repeats, so the terminal's repeat code does not come in
  for (int byte = 0xE0; byte < 0xF0; ++byte) greek += AsciiStandIn(static_cast<std::uint8_t>(byte));
  EXPECT_NE(out.find(greek), std::string::npos);
}

TEST(TerminalDisplay, SendsOnlyWhatChanged) {
  PipeTerminal terminal("xterm-256color");
  ScreenGrid grid(terminal.display->RowCount());
  for (int y = 1; y <= grid.rows(); ++y) WriteText(grid, 1, y, 0x1F, "abcdefghijklmnopqrstuvwxyz row " + std::to_string(y));
  terminal.display->Present(grid, kHidden);
  // Finding the last row's text shows that the first Present painted the whole screen, which the
  // later comparisons start from.
  EXPECT_NE(terminal.TakeOutput().find("row 24"), std::string::npos);

  terminal.display->Present(grid, kHidden);
  EXPECT_EQ(terminal.TakeOutput(), "") << "nothing changed, nothing sent";

  // Column 10 holds the j of the alphabet. "abc" stands in columns 1 to 3 and "row" in 28 to 30,
  // so the two searches below catch a repaint on either side of the changed cell.
  grid.SetCellAt(ScreenGrid::IndexOf(10, 5), {'Z', 0x1F});
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_NE(out.find('Z'), std::string::npos);
  EXPECT_EQ(out.find("abc"), std::string::npos) << "the row was repainted";
  EXPECT_EQ(out.find("row"), std::string::npos) << "the row was repainted";
}

// Between two changed cells of a row, a run of up to three that show right
// is written again rather than moved over; a longer one, or one whose glyphs
// cost more than the move, is moved over.
struct GapCase {
  int second;        // the second changed column (the first is 10)
  const char* fill;  // the row's text from column 1
  const char* sent;  // what the update sends, from the first changed cell on
};

class ShortRun : public ::testing::TestWithParam<GapCase> {};

// Presents the row once, changes two cells and compares the bytes of the second frame. The
// expected string covers everything from the X to the end of the output, so an attribute change or
// a cursor move after the Y would fail it too.
TEST_P(ShortRun, IsRewrittenOrMovedOverByWhatItCosts) {
  PipeTerminal terminal("xterm-256color");
  ScreenGrid grid(terminal.display->RowCount());
  WriteText(grid, 1, 5, 0x1F, GetParam().fill);
  terminal.display->Present(grid, kHidden);
  // Drops the first frame's bytes, so that the X found below belongs to the update.
  terminal.TakeOutput();
  grid.SetCellAt(ScreenGrid::IndexOf(10, 5), {'X', 0x1F});
  grid.SetCellAt(ScreenGrid::IndexOf(GetParam().second, 5), {'Y', 0x1F});
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  // The move to the first changed cell comes before the X and is left out of the comparison, so
  // its form is free.
  const std::size_t first = out.find('X');
  ASSERT_NE(first, std::string::npos) << ::testing::PrintToString(out);
  EXPECT_EQ(out.substr(first), GetParam().sent) << ::testing::PrintToString(out);
}

// With the second change in column 12 only the k lies between, and in column 14 k, l and m: one
// and three bytes. Column 15 leaves four cells, k to n, and they are passed over with ESC [ 4 C,
// which moves right by four.
INSTANTIATE_TEST_SUITE_P(Gaps, ShortRun,
                         ::testing::Values(GapCase{12, "abcdefghijklmnopqrstuvwxyz", "XkY"},
                                           GapCase{14, "abcdefghijklmnopqrstuvwxyz", "XklmY"},
                                           GapCase{15, "abcdefghijklmnopqrstuvwxyz", "X\033[4CY"},
                                           // Three box lines are nine bytes: the move is cheaper.
                                           GapCase{14, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
                                                   "X\033[3CY"}));

TEST(TerminalDisplay, NotedScrollUsesTheTerminalsScrolling) {
  PipeTerminal terminal("xterm-256color");
  ScreenGrid grid(terminal.display->RowCount());
  auto lineText = [](int n) { return "text line number " + std::to_string(n) + " of the document"; };
  WriteText(grid, 1, 1, 0x70, "title");
  for (int y = 2; y <= 23; ++y) WriteText(grid, 1, y, 0x1F, lineText(y));
  WriteText(grid, 1, 24, 0x70, "status");
  terminal.display->Present(grid, kHidden);
  terminal.TakeOutput();

  // Rows 2..23 move up one; row 23 gets the next line.
  for (int y = 2; y < 23; ++y) {
    // Row y takes row y + 1 while that row still holds its old text, which is why y runs downwards
    // on the screen; the other direction would copy row 23 into all of them.
    for (int x = 1; x <= ScreenGrid::kColumns; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, y), grid.Cell(x, y + 1));
  }
  // The copy leaves row 23 with its old contents, so the full width is blanked before the new text
  // goes in.
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, 23), {' ', 0x1F});
  WriteText(grid, 1, 23, 0x1F, lineText(24));
  // The grid already holds the moved rows; the note only tells the display how they came about,
  // and has to be given before the Present that is to use it. The -1 is one row up.
  terminal.display->NoteScroll(2, 23, -1);
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_NE(out.find("\033[2;23r"), std::string::npos) << "scroll region of rows 2..23";
  EXPECT_NE(out.find(lineText(24)), std::string::npos) << ::testing::PrintToString(out);
  EXPECT_EQ(out.find("number 10 "), std::string::npos) << "the block was repainted";
  EXPECT_EQ(out.find("title"), std::string::npos);
  EXPECT_EQ(out.find("status"), std::string::npos);
}

TEST(TerminalDisplay, BlinkSwitchRepaintsOnlyTheCellsWithBitSeven) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8", false, false, std::nullopt, kPalette);
  ScreenGrid grid(terminal.display->RowCount());
  WriteText(grid, 1, 1, 0x07, "plain");
  // CEh has bit 7 set, background 4 (red) and foreground 14 (yellow). With blinking off, bit 7
  // becomes part of the background: 4 + 8 = 12, light red, which is SGR 101. 07h has bit 7 clear
  // and means the same either way.
  WriteText(grid, 1, 2, 0xCE, "bright");
  terminal.display->Present(grid, kHidden);
  terminal.TakeOutput();
  terminal.display->SetBlink(false);
  // The grid is the same as before, so whatever is sent comes from the changed meaning of bit 7
  // alone.
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_TRUE(SendsSgr(out, 101)) << "light red background";
  EXPECT_FALSE(SendsSgr(out, 5)) << "no blinking";
  EXPECT_EQ(out.find("plain"), std::string::npos);
}

TEST(TerminalDisplay, PcColoursReachTheTerminalInItsOrder) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8", false, false, std::nullopt, kPalette);
  ScreenGrid grid(terminal.display->RowCount());
  terminal.display->SetBlink(false);
  // The PC and the terminal number colours with the red and blue bits exchanged. Background 1 is
  // the PC's blue and the terminal's 4, hence 44; foreground 14 is 8 + 6, and 6 is the terminal's
  // yellow 3 in its bright form, hence 93.
  WriteText(grid, 1, 1, 0x1E, "yellow on blue");
  terminal.display->Present(grid, kHidden);
  const std::string out = terminal.TakeOutput();
  EXPECT_TRUE(SendsSgr(out, 93)) << "bright yellow foreground";
  EXPECT_TRUE(SendsSgr(out, 44)) << "blue background";
}

// xterm-256color's description with another colour count: a sixteen-colour
// terminal, or one of direct colour (2^24, as xterm-direct has).
TerminalDescription WithColours(int colours) {
  std::optional<TerminalDescription> description = BuiltInDescription("xterm-256color");
  if (!description) throw std::runtime_error("no built-in xterm-256color");
  // Only the colour count is replaced. The other capabilities stay those of xterm-256color, so the
  // cases that use this differ from the plain entry in nothing else.
  description->numbers[Capability::kColors] = colours;
  return *description;
}

// Yellow on blue (1Eh, blinking off) as each kind of terminal is sent it: the
// terminal's own palette on eight and sixteen colours, the PC's exact colours
// (CGA yellow FFFF55 and blue 0000AA) where the terminal has 256 colours or
// direct colour, and what SELFDOC_COLOURS asks for.
struct ColourCase {
  // Serves twice: as the text of a failure and, with its punctuation replaced, as the name of the
  // test.
  const char* what;
  const char* type;
  std::optional<int> colours;  // the description's count in place of the entry's
  PipeTerminal::Environment environment;
  std::vector<std::vector<int>> sent;  // SGR parameter runs that must be there
};

class ColoursSent : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColoursSent, AsTheTerminalAndTheReaderAsk) {
  const ColourCase& c = GetParam();
  std::optional<TerminalDescription> description;
  // Stays empty unless the case gives a count, which is the same nullopt the palette tests pass.
  if (c.colours) description = WithColours(*c.colours);
  PipeTerminal terminal(c.type, "C.UTF-8", false, false, description, c.environment);
  ScreenGrid grid(terminal.display->RowCount());
  terminal.display->SetBlink(false);
  WriteText(grid, 1, 1, 0x1E, "yellow on blue");
  terminal.display->Present(grid, kHidden);
  const std::vector<int> parameters = SgrParameters(terminal.TakeOutput());
  for (const std::vector<int>& run : c.sent) {
    // Each run must appear with its numbers adjacent and in order, so a stray 227 does not pass
    // for 38, 5, 227. Foreground and background are separate runs, and either may come first.
    EXPECT_NE(std::search(parameters.begin(), parameters.end(), run.begin(), run.end()), parameters.end())
        << c.what << ": " << ::testing::PrintToString(run) << " in " << ::testing::PrintToString(parameters);
  }
}

// The 256-colour numbers follow from the 6 x 6 x 6 cube, which starts at 16 and has the levels 00,
// 5F, 87, AF, D7, FF. 227 is 16 + 5*36 + 5*6 + 1, or FFFF5F, close to FFFF55; 19 is 16 + 3, or
// 0000AF, close to 0000AA. On eight colours brightness is asked for with bold, parameter 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ColoursSent,
    ::testing::Values(
        ColourCase{"eight colours: bold yellow on blue", "xterm", {}, {}, {{1}, {33}, {44}}},
        ColourCase{"sixteen colours: bright yellow on blue", "xterm-256color", 16, {}, {{93}, {44}}},
        ColourCase{"256 colours: the nearest entries", "xterm-256color", {}, {}, {{38, 5, 227}, {48, 5, 19}}},
        ColourCase{"256 colours in tmux", "tmux-256color", {}, {}, {{38, 5, 227}, {48, 5, 19}}},
        ColourCase{"direct colour from COLORTERM", "xterm-256color", {}, {{"COLORTERM", "truecolor"}},
                   {{38, 2, 255, 255, 85}, {48, 2, 0, 0, 170}}},
        ColourCase{"direct colour from COLORTERM=24bit on eight", "xterm", {}, {{"COLORTERM", "24bit"}},
                   {{38, 2, 255, 255, 85}, {48, 2, 0, 0, 170}}},
        ColourCase{"a direct-colour description", "xterm-256color", 1 << 24, {},
                   {{38, 2, 255, 255, 85}, {48, 2, 0, 0, 170}}},
        ColourCase{"palette asked for on 256", "xterm-256color", {}, {{"SELFDOC_COLOURS", "palette"}}, {{93}, {44}}},
        ColourCase{"palette asked for over COLORTERM", "xterm-256color", {},
                   {{"SELFDOC_COLOURS", "palette"}, {"COLORTERM", "truecolor"}}, {{93}, {44}}},
        ColourCase{"exact asked for on eight", "xterm", {}, {{"SELFDOC_COLOURS", "exact"}},
                   {{38, 5, 227}, {48, 5, 19}}}),
    [](const auto& param) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in a name and wants each name once,
      // so two cases may not differ in punctuation alone: "256 colours in tmux" becomes
      // 256_colours_in_tmux.
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(TerminalDisplay, RestoreIsIdempotent) {
  PipeTerminal terminal("xterm-256color");
  ScreenGrid grid(terminal.display->RowCount());
  terminal.display->Present(grid, kHidden);
  terminal.TakeOutput();
  terminal.display->RestoreTerminal();
  const std::string out = terminal.TakeOutput();
  EXPECT_NE(out.find("\033[?1049l"), std::string::npos) << "normal screen";
  EXPECT_NE(out.find("\033[?25h"), std::string::npos) << "cursor visible";
  // The ordinary restore and the signal's must know of each other: once either has run, both send
  // nothing. The next test takes them in the other order.
  terminal.display->RestoreTerminal();
  TerminalSession::RestoreFromSignal();
  EXPECT_EQ(terminal.TakeOutput(), "");
  terminal.display->Present(grid, kHidden);
  EXPECT_EQ(terminal.TakeOutput(), "") << "nothing drawn on a terminal that was given back";
}

TEST(TerminalDisplay, SignalRestoreWritesTheRestoreSequenceOnce) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8", false, /*handleSignals=*/true);
  // Drops what starting the session sent, so the sequences found below come from the restore.
  terminal.TakeOutput();
  // Called directly, without raising a signal, so the process lives on and the output can be
  // looked at.
  TerminalSession::RestoreFromSignal();
  const std::string out = terminal.TakeOutput();
  EXPECT_NE(out.find("\033[?1049l"), std::string::npos);
  EXPECT_NE(out.find("\033[?25h"), std::string::npos);
  EXPECT_NE(out.find("\033(B\033[m"), std::string::npos) << "attributes reset";
  TerminalSession::RestoreFromSignal();
  terminal.display->RestoreTerminal();
  EXPECT_EQ(terminal.TakeOutput(), "");
}

TEST(TerminalDisplay, CrashSignalRestoresThenEndsTheProcess) {
  // The child writes to this file through the descriptor it inherits, so the bytes outlive its
  // crash and the parent can read them.
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves only by the signal or by _exit, never by returning into GoogleTest, which
  // would run the remaining tests a second time. The exit codes 2 and 3 make WIFSIGNALED false in
  // the parent.
  if (child == 0) {
    int fds[2];
    if (pipe(fds) != 0) _exit(2);
    TerminalSession::Options options;
    options.input = fdopen(fds[0], "r");
    options.output = log;
    options.terminalType = "xterm-256color";
    TerminalSession session(options);
    // Bytes still in the stdio buffer would be lost when the signal ends the process, so the start
    // sequence is put into the file first.
    std::fflush(log);
    std::raise(SIGSEGV);
    _exit(3);  // not reached: the signal ends the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::string out;
  char buffer[4096];
  ssize_t n;
  off_t at = 0;
  // Parent and child share one file offset, which the child's writes have moved on. pread takes
  // its own position from at, so reading starts at byte 0.
  while ((n = pread(fileno(log), buffer, sizeof buffer, at)) > 0) {
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  std::fclose(log);
  const auto entered = out.find("\033[?1049h");
  // The last switch back to the normal screen is taken, and it must come after the switch to the
  // alternate one.
  const auto left = out.rfind("\033[?1049l");
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(left, entered);
  EXPECT_NE(out.find("\033[?25h", entered), std::string::npos);
}

TEST(TerminalDisplay, SizeNoticeSaysWhatItNeeds) {
  EXPECT_EQ(SizeNotice("terminal", 60, 20), "Make the terminal at least 80 x 12; it is 60 x 20.");
  // The long sentence is exactly 50 characters here, so it just fits 50 columns; at 49 the short
  // form takes its place.
  EXPECT_EQ(SizeNotice("terminal", 50, 11), "Make the terminal at least 80 x 12; it is 50 x 11.");
  EXPECT_EQ(SizeNotice("terminal", 49, 11), "80 x 12 needed");
}

}  // namespace
}  // namespace selfdoc
