// The help screen and the information screen on the scripted backend.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/run_viewer.h"
#include "menus/builtin_help.h"
#include "menus/popup_layout.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

// A popup's plain cells are expected in this attribute; captions and help labels use kLabel, a
// different foreground on the same background.
constexpr TextAttr kPopup = MakeAttr(15, 1);
constexpr TextAttr kLabel = MakeAttr(14, 1);
// Attribute patterns spell one letter per cell: "LLp" means two label cells followed by a plain
// one.
const AttrLegend kLegend = {{'p', kPopup}, {'L', kLabel}};

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// The box edges are one column each, so Frame(78) is a blank row across the full 80 columns.
std::string Frame(int n) { return "\u2502" + Blanks(n) + "\u2502"; }

// Characters in a UTF-8 text.
int Utf8Length(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx and are skipped, so a character counts once by its
  // first byte. For "ö" (C3 B6), C3 counts and B6 does not.
  int count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// Row y of the help screen holding text from column 2.
std::string HelpRow(const std::string& text) {
  // The padding goes by characters, since the screen has one cell for each: "Café" is five bytes
  // but four characters and gets 74 blanks. The text may be at most 78 characters long, or the
  // count of blanks turns negative.
  return "\u2502" + text + Blanks(78 - Utf8Length(text)) + "\u2502";
}

FixtureDocument Lines(int count) {
  FixtureDocument doc;
  doc.title = "Guide";
  doc.AddLines(count);
  doc.infoLines = {"First information line", "", "Third"};
  return doc;
}

// The help screen as it stands while it waits for its key.
struct HelpRun {
  // Index 0 is screen row 1, so rows[y - 1] holds row y. The grid keeps the attributes that the
  // row texts lack.
  std::vector<std::string> rows;
  ScreenGrid grid;
};

HelpRun ShowHelpWith(ViewerHarness& h) {
  HelpRun run;
  // Waits are counted from here, so the helper also works on a harness that has already waited for
  // keys.
  const int waitsBefore = h.scripted.keys.waitCount;
  // The screen has to be copied from inside the wait: by the time ShowHelp returns, the viewer has
  // been drawn over the help again.
  h.scripted.keys.onWait = [&] {
    if (h.scripted.keys.waitCount == waitsBefore + 1) {
      run.rows = ScreenRows(h.grid());
      run.grid = h.grid();
    }
  };
  // The key is queued before the run starts, so that the wait for a key finds one and the help
  // closes.
  h.Key('x');
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.help.ShowHelp(); }).kind, RunOutcome::Kind::kReturned);
  return run;
}

std::string HelpText(int count) {
  std::string text;
  // The lines end in CR LF. Tests compare the rows with the bare text, so neither character may
  // show up on the screen.
  for (int i = 1; i <= count; ++i) text += "help line " + std::to_string(i) + "\r\n";
  return text;
}

// Without a help file (never found, or gone since the start) the help built
// into the viewer is shown, framed as a file's would be.
TEST(HelpScreen, WithoutTheFileShowsTheHelpBuiltIn) {
  for (const bool goneSinceStart : {false, true}) {
    SCOPED_TRACE(goneSinceStart ? "removed after start-up" : "never found");
    HarnessOptions options;
    if (goneSinceStart) options.helpFile = "help";
    // Found at start: a document with menu entries looks then.
    FixtureDocument doc = Lines(100);
    // Menu entries make the viewer look for the help file at start; the assertion on helpFileFound
    // below depends on it.
    if (goneSinceStart) doc.menuEntries = {"One"};
    ViewerHarness h(doc.BuildBlocks(), options);
    h.ShowFirstPage();
    if (goneSinceStart) {
      ASSERT_TRUE(h.state().helpFileFound);
      // The file disappears after the viewer has noted it as found, so ShowHelp must cope with a
      // flag that no longer holds.
      h.scripted.files.files.clear();
    }
    const std::vector<std::string> before = ScreenRows(h.grid());
    const HelpRun run = ShowHelpWith(h);
    const std::vector<std::string> builtIn = BuiltInHelpLines();
    ASSERT_GE(builtIn.size(), 2u);
    // Row 1 is the top edge and row 2 stays blank, so the first help line stands on row 3, which
    // is index 2.
    EXPECT_EQ(run.rows[2], HelpRow(builtIn[0])) << "the first line of the help built in";
    EXPECT_EQ(run.rows[3], HelpRow(builtIn[1]));
    EXPECT_TRUE(RowText(run.grid, 1, 1, 80, true).find(" Help ") != std::string::npos);
    EXPECT_EQ(ScreenRows(h.grid()), before) << "the viewer comes back";
  }
}

// A HELP.DOC that is found wins over the help built in.
TEST(HelpScreen, AHelpFileWinsOverTheHelpBuiltIn) {
  HarnessOptions options;
  options.helpFile = "Own: the document's own help\r\n";
  ViewerHarness h(Lines(100).BuildBlocks(), options);
  h.ShowFirstPage();
  const HelpRun run = ShowHelpWith(h);
  EXPECT_EQ(run.rows[2], HelpRow("Own: the document's own help"));
  // The file has a single line, so row 4 must be blank, with nothing of another text below it.
  EXPECT_EQ(run.rows[3], Frame(78));
}

// The text built in is the project's help file, line for line, and fits the
// help screen's 78 columns.
TEST(HelpScreen, TheHelpBuiltInIsTheProjectsHelpFile) {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  // This stops the test before the null pointer reaches the std::string constructor, which must
  // not be given one.
  ASSERT_NE(build, nullptr);
  // Binary mode keeps the line ends as they are in the file; translated ones could spoil the byte
  // for byte comparison on some platforms.
  std::ifstream file(std::string(build) + "/HELP.DOC", std::ios::binary);
  ASSERT_TRUE(file) << "the build root's copy of the help file";
  // The extra parentheses around the first argument keep the compiler from reading this line as a
  // function declaration.
  const std::string project((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(BuiltInHelpText(), project);
  const std::vector<std::string> lines = BuiltInHelpLines();
  EXPECT_GT(lines.size(), 10u);
  EXPECT_EQ(lines.front().substr(0, 6), "Lines:");
  // size() counts bytes, which is never less than the number of characters, so a line that passes
  // fits the columns in any case.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 78u) << line;
  // The help screen does not expand tabs: a tab byte appears as the glyph ○, as the code page test
  // below shows.
  EXPECT_EQ(BuiltInHelpText().find('\t'), std::string_view::npos);
}

TEST(HelpScreen, EmptyFileShowsTheFrameAndTheTwoCaptions) {
  HarnessOptions options;
  options.helpFile = "";
  ViewerHarness h(Lines(100).BuildBlocks(), options);
  h.ShowFirstPage();
  const HelpRun run = ShowHelpWith(h);
  std::string edge;
  for (int i = 0; i < 78; ++i) edge += "\u2500";
  // An edge character takes three bytes in UTF-8, hence the factor 3. The row adds up to 1 + 36 +
  // 6 + 36 + 1 = 80 columns, and the caption starts in column 38.
  EXPECT_EQ(run.rows[0], "\u250c" + edge.substr(0, 3 * 36) + " Help " + edge.substr(0, 3 * 36) + "\u2510");
  for (int y = 2; y <= 24; ++y) EXPECT_EQ(run.rows[static_cast<std::size_t>(y - 1)], Frame(78)) << "row " << y;
  // Here the sum is 1 + 31 + 15 + 32 + 1 = 80, with the caption starting in column 33. The odd
  // blank column goes to the right.
  EXPECT_EQ(run.rows[24], "\u2514" + edge.substr(0, 3 * 31) + " Press any key " + edge.substr(0, 3 * 32) + "\u2518");
  EXPECT_TRUE(RectHasAttr(run.grid, 2, 2, 79, 24, kPopup));
  // The caption's blanks carry the label attribute too; the closing p checks that the edge after
  // it is back to the plain one.
  EXPECT_TRUE(AttrsAt(run.grid, 38, 1, kLegend, "LLLLLLp"));
  EXPECT_TRUE(AttrsAt(run.grid, 33, 25, kLegend, "LLLLLLLLLLLLLLLp"));
  // Afterwards the viewer is drawn again.
  EXPECT_EQ(h.Row(2), "Line 1");
  EXPECT_NE(h.Row(25).find("<Q>uit"), std::string::npos);
}

TEST(HelpScreen, ShowsOneScreenfulFromRowThree) {
  struct Case {
    int rows;
    int fileLines;
  };
  // On 25 rows there is room for 21 lines, so the first three cases are a file that is shorter,
  // one that fits exactly and one that is cut. The other two repeat the long and the short file on
  // taller screens.
  for (const Case c : {Case{25, 3}, Case{25, 21}, Case{25, 40}, Case{50, 60}, Case{43, 5}}) {
    SCOPED_TRACE(std::to_string(c.fileLines) + " lines on " + std::to_string(c.rows) + " rows");
    HarnessOptions options = HarnessOptions::WithRows(c.rows);
    options.helpFile = HelpText(c.fileLines);
    ViewerHarness h(Lines(100).BuildBlocks(), options);
    h.ShowFirstPage();
    const HelpRun run = ShowHelpWith(h);
    // Four rows hold no help text: the two edges, the blank row 2 and the blank row above the
    // bottom edge. Line n therefore stands on row n + 2, at index n + 1.
    const int room = c.rows - 4;
    EXPECT_EQ(run.rows[1], Frame(78));
    for (int n = 1; n <= room; ++n) {
      const std::string text = n <= c.fileLines ? "help line " + std::to_string(n) : "";
      EXPECT_EQ(run.rows[static_cast<std::size_t>(n + 1)], HelpRow(text)) << "row " << n + 2;
    }
    EXPECT_EQ(run.rows[static_cast<std::size_t>(c.rows - 2)], Frame(78)) << "row screenRows - 1 stays blank";
  }
}

TEST(HelpScreen, LabelsUpToTheFirstColonAreYellow) {
  HarnessOptions options;
  // Five lines for rows 3 to 7: a plain label, a text with further colons, one without a colon, a
  // colon alone and one wider than the frame.
  options.helpFile = "F1: Help\nPath: a:b:c\nno label here\n:\n" + std::string(100, 'w') + "\n";
  ViewerHarness h(Lines(100).BuildBlocks(), options);
  h.ShowFirstPage();
  const HelpRun run = ShowHelpWith(h);
  // Eleven bytes are the three of the frame character and the eight of the text.
  EXPECT_EQ(run.rows[2].substr(0, 11), "\u2502F1: Help");
  EXPECT_TRUE(AttrsAt(run.grid, 2, 3, kLegend, "LLLppppp"));
  // The label includes its colon and ends there: "Path:" gives five label cells, while the later
  // colons in "a:b:c" stay plain.
  EXPECT_TRUE(AttrsAt(run.grid, 2, 4, kLegend, "LLLLLpppppp"));
  EXPECT_TRUE(AttrsAt(run.grid, 2, 5, kLegend, "ppppppppppppp"));
  EXPECT_TRUE(AttrsAt(run.grid, 2, 6, kLegend, "Lp"));
  // A long line stops at column 79, inside the frame.
  EXPECT_EQ(run.rows[6], "\u2502" + std::string(78, 'w') + "\u2502");
  EXPECT_EQ(run.rows[7], Frame(78)) << "and does not run on into the next row";
}

TEST(HelpScreen, Utf8FileIsReadAsUtf8AndAnyOtherAsCodePage437) {
  struct Case {
    std::string file;
    int row;
    std::string shown;
  };
  // Some literals are split because a hex escape takes in as many hex digits as follow: "\x9fe"
  // would be read as one escape. The encoding is decided for the file as a whole. In the fourth
  // case the lone byte 94 is not valid UTF-8, so even the proper pair C3 B6 before it appears as
  // two glyphs, ├╢.
  const std::vector<Case> cases = {
      {"Gr\xc3\xb6\xc3\x9f" "e: \xc2\xbd \xe2\x80\xa2 \xe2\x82\xac\n", 3, "Größe: ½ • ?"},  // no euro sign in 437
      {"\xef\xbb\xbf" "Caf\xc3\xa9\n", 3, "Café"},                                // the byte order mark goes
      {"Gr\x94\xe1" "e\n", 3, "Größe"},                                          // code page 437 bytes
      {"plain\nGr\xc3\xb6 \x94\n", 4, "Gr├╢ ö"},                                  // not UTF-8: every byte stands
      {"\x01\t\x1a\n", 3, "☺○→"},                                                  // control bytes as their glyphs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    HarnessOptions options;
    options.helpFile = c.file;
    ViewerHarness h(Lines(100).BuildBlocks(), options);
    h.ShowFirstPage();
    const HelpRun run = ShowHelpWith(h);
    EXPECT_EQ(run.rows[static_cast<std::size_t>(c.row - 1)], HelpRow(c.shown));
  }
}

TEST(HelpScreen, MonochromeIsLightGreyOnBlack) {
  HarnessOptions options = HarnessOptions::Monochrome();
  options.helpFile = "Key: text\n";
  ViewerHarness h(Lines(100).BuildBlocks(), options);
  h.ShowFirstPage();
  const HelpRun run = ShowHelpWith(h);
  // The pattern starts in column 1, so its first p is the frame itself. Labels keep foreground 14
  // and change just the background.
  EXPECT_TRUE(AttrsAt(run.grid, 1, 3, {{'p', MakeAttr(7, 0)}, {'L', MakeAttr(14, 0)}}, "pLLLLppppp"));
  EXPECT_TRUE(RectHasAttr(run.grid, 2, 4, 79, 24, MakeAttr(7, 0)));
}

TEST(HelpScreen, ResizeReadsTheFileAgainForTheNewRows) {
  HarnessOptions options;
  options.helpFile = HelpText(60);
  ViewerHarness h(Lines(100).BuildBlocks(), options);
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  h.ShowFirstPage();
  // The resize is queued ahead of the key: it ends the first wait, the help is drawn for 40 rows,
  // and the second wait then takes the x that closes it.
  h.scripted.keys.PushResize(40);
  std::vector<std::string> rows;
  h.scripted.keys.onWait = [&] {
    // The harness is new, so the second wait is the first one after the resize.
    if (h.scripted.keys.waitCount == 2) rows = ScreenRows(h.grid());
  };
  h.Key('x');
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.help.ShowHelp(); }).kind, RunOutcome::Kind::kReturned);
  ASSERT_EQ(rows.size(), 40u);
  EXPECT_EQ(rows[37], HelpRow("help line 36")) << "36 lines on rows 3 to 38";
  EXPECT_EQ(rows[38], Frame(78));
  EXPECT_NE(rows[39].find(" Press any key "), std::string::npos);
  // Afterwards the viewer on 40 rows.
  EXPECT_EQ(h.Row(39), "Line 38");
  EXPECT_NE(h.Row(40).find("<Q>uit"), std::string::npos);
}

// The information window while it waits for its key.
ScreenGrid ShowInfoWith(ViewerHarness& h) {
  ScreenGrid shown;
  const int waitsBefore = h.scripted.keys.waitCount;
  // As with the help, the window must be copied during the wait, because closing it restores what
  // lay beneath.
  h.scripted.keys.onWait = [&] {
    if (h.scripted.keys.waitCount == waitsBefore + 1) shown = h.grid();
  };
  h.Key('x');
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.help.ShowInfo(); }).kind, RunOutcome::Kind::kReturned);
  return shown;
}

TEST(InfoScreen, ShowsTheLinesCentredAndGivesBackWhatLayBeneath) {
  // No lines at all, a few with a blank one among them, and as many as the window holds at this
  // height.
  for (const int count : {0, 3, 10}) {
    SCOPED_TRACE(std::to_string(count) + " information lines");
    FixtureDocument doc = Lines(100);
    doc.infoLines.clear();
    for (int i = 1; i <= count; ++i) doc.infoLines.push_back(i == 2 ? "" : "Information line " + std::to_string(i));
    // The 58 characters nearly fill the 61 columns inside the box, leaving one blank on the left
    // and two on the right.
    if (count == 10) doc.infoLines[9] = std::string(58, 'm');
    ViewerHarness h(doc.BuildBlocks());
    h.ShowFirstPage();
    // Scrolling first means that the window lies over a page other than the first, so a plain
    // return to the start of the document would be noticed.
    h.ExtendedKeys(scan::kDown, 3);
    h.Dispatch();
    // This differs from the viewer's text attribute, and the check at the end expects that
    // attribute rather than the one set here. The snapshots are taken after it, so they describe
    // the moment just before the window opens.
    h.screen.console.SetAttr(0x4E);  // whatever the console held before
    const ScreenGrid before = h.grid();
    const CursorState cursorBefore = h.screen.console.Cursor();

    const ScreenGrid shown = ShowInfoWith(h);
    // The window from (8, 6) to (72, 20), its box one column in.
    EXPECT_EQ(RowText(shown, 6, 8, 72, true), " \u250c" + [] {
      std::string edge;
      for (int i = 0; i < 61; ++i) edge += "\u2500";
      return edge;
    }() + "\u2510 ");
    EXPECT_TRUE(RectHasAttr(shown, 8, 6, 72, 20, kPopup));
    for (int i = 1; i <= 10; ++i) {
      std::string line = i <= count && i != 2 ? "Information line " + std::to_string(i) : "";
      if (i == 10 && count == 10) line = std::string(58, 'm');
      const int left = 10 + (61 - static_cast<int>(line.size())) / 2;
      EXPECT_EQ(RowText(shown, 7 + i, 10, 70, true),
                Blanks(left - 10) + line + Blanks(61 - (left - 10) - static_cast<int>(line.size())))
          << "row " << 7 + i;
    }
    EXPECT_EQ(RowText(shown, 5, 1, 80, true), RowText(before, 5, 1, 80, true)) << "nothing outside the window";

    EXPECT_TRUE(GridsEqual(before, h.grid())) << "cell for cell";
    EXPECT_EQ(h.screen.console.Cursor(), cursorBefore);
    EXPECT_EQ(h.screen.console.Attr(), h.state().textAttr);
    // Closing must also take the window off the stack, not merely restore the cells.
    EXPECT_EQ(h.screen.windows.WindowCount(), 0);
  }
}

TEST(InfoScreen, ResizeDrawsTheTextAnewBeneathTheWindow) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  h.ShowFirstPage();
  h.scripted.keys.PushResize(40);
  ScreenGrid shown;
  h.scripted.keys.onWait = [&] {
    if (h.scripted.keys.waitCount == 2) shown = h.grid();
  };
  h.Key('x');
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.help.ShowInfo(); }).kind, RunOutcome::Kind::kReturned);
  // The window keeps its place on 40 rows. The text has 22 characters, so (61 - 22) / 2 = 19
  // blanks come before it.
  EXPECT_TRUE(TextAt(shown, 10, 8, Blanks(19) + "First information line"));
  EXPECT_EQ(RowText(shown, 30, 1, 80), "Line 29") << "the text beneath for 40 rows";

  // Closed: the screen is the viewer's own for 40 rows.
  ViewerHarness fresh(Lines(100).BuildBlocks(), HarnessOptions::WithRows(40));
  // A viewer started on 40 rows is the measure: after the resize and the closing, no cell may
  // differ from it.
  fresh.ShowFirstPage();
  EXPECT_TRUE(GridsEqual(fresh.grid(), h.grid()));
}

// On 12 and 24 rows: as many help lines as fit inside the frame, and the
// information window within the rows between the title and the status line
// (25 rows and more keep rows 6 to 20, the table's last line).
TEST(PopupHeights, HelpAndInformationFitTheScreen) {
  struct HeightCase {
    int rows;
    int helpLines;
    // The values stand in the order left, top, right, bottom, first text row and number of text
    // rows. On 12 rows the text fills rows 3 to 10 directly between the edges on rows 2 and 11;
    // the taller screens leave a blank row under the top edge.
    InfoBox box;
  };
  const std::vector<HeightCase> cases = {
      {12, 8, {8, 2, 72, 11, 3, 8}},
      {24, 20, {8, 5, 72, 19, 7, 10}},
      {25, 21, {8, 6, 72, 20, 8, 10}},
      {50, 46, {8, 6, 72, 20, 8, 10}},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    EXPECT_EQ(HelpLineRows(c.rows), c.helpLines);
    EXPECT_EQ(InfoBoxFor(c.rows), c.box);

    HarnessOptions options = HarnessOptions::WithRows(c.rows);
    // Sixty lines exceed the 46 that the tallest screen shows, so the help is full at each height
    // tested.
    options.helpFile = HelpText(60);
    FixtureDocument doc = Lines(100);
    doc.infoLines.clear();
    for (int i = 1; i <= 10; ++i) doc.infoLines.push_back("Information line " + std::to_string(i));
    ViewerHarness h(doc.BuildBlocks(), options);
    h.ShowFirstPage();
    const HelpRun help = ShowHelpWith(h);
    ASSERT_EQ(help.rows.size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(help.rows[2], HelpRow("help line 1"));
    EXPECT_EQ(help.rows[static_cast<std::size_t>(c.helpLines + 1)], HelpRow("help line " + std::to_string(c.helpLines)));
    EXPECT_EQ(help.rows[static_cast<std::size_t>(c.rows - 2)], Frame(78)) << "the row above the bottom edge";
    EXPECT_NE(help.rows[static_cast<std::size_t>(c.rows - 1)].find(" Press any key "), std::string::npos);

    // Both lines are read after the help has closed and before the information window opens, so
    // they are the viewer's own.
    const std::string status = h.Row(c.rows, true);
    const std::string title = h.Row(1, true);
    const ScreenGrid shown = ShowInfoWith(h);
    EXPECT_EQ(RowText(shown, c.rows, 1, 80, true), status) << "the status line stays\n" << RenderScreen(shown);
    EXPECT_EQ(RowText(shown, 1, 1, 80, true), title) << "the title line stays";
    EXPECT_TRUE(TextAt(shown, 9, c.box.top, "\u250c")) << RenderScreen(shown);
    EXPECT_TRUE(TextAt(shown, 9, c.box.bottom, "\u2514")) << "the bottom edge\n" << RenderScreen(shown);
    for (int i = 1; i <= 10; ++i) {
      const std::string line = "Information line " + std::to_string(i);
      const int row = c.box.firstLineRow + i - 1;
      if (i <= c.box.lineRows) {
        EXPECT_NE(RowText(shown, row).find(line), std::string::npos) << RenderScreen(shown);
      } else {
        for (int y = 1; y <= c.rows; ++y) EXPECT_EQ(RowText(shown, y).find(line), std::string::npos) << "cut: " << line;
      }
    }
  }
}

// On 12 and 13 rows the window holds 8 and 9 of the ten lines: its bottom
// edge marks that more follow, the arrow keys and PgUp/PgDn scroll them (the
// top edge then marks lines above), and any other key closes it. Where all
// ten fit there is no mark and every key closes it.
TEST(InfoScreen, LinesTheWindowCannotHoldScrollAndAreMarked) {
  struct ScrollCase {
    int rows;
    // A key ends one wait, so keys, firstShown and marks need the same number of entries; the last
    // key is the one that closes the window.
    std::vector<KeyCode> keys;
    std::vector<int> firstShown;  // the first line shown at each wait
    std::vector<std::string> marks;  // the top and bottom edge marks: "", "up", "down", "both"
  };
  const KeyCode down{scan::kDown, true}, up{scan::kUp, true}, pgDn{scan::kPgDn, true}, pgUp{scan::kPgUp, true};
  const KeyCode close{'x', false};
  const std::vector<ScrollCase> cases = {
      {12, {down, down, down, up, close}, {1, 2, 3, 3, 2}, {"down", "both", "up", "up", "both"}},
      {12, {pgDn, pgUp, close}, {1, 3, 1}, {"down", "up", "down"}},
      {13, {down, down, close}, {1, 2, 2}, {"down", "up", "up"}},
      {14, {down}, {1}, {""}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.keys.size()) + " keys");
    FixtureDocument doc = Lines(100);
    doc.infoLines.clear();
    for (int i = 1; i <= 10; ++i) doc.infoLines.push_back("Information line " + std::to_string(i));
    ViewerHarness h(doc.BuildBlocks(), HarnessOptions::WithRows(c.rows));
    h.ShowFirstPage();
    const ScreenGrid before = h.grid();
    const InfoBox box = InfoBoxFor(c.rows);
    std::vector<ScreenGrid> waits;
    // Unlike the helpers above, this keeps a copy of the screen at each wait, to follow the
    // scrolling step by step.
    h.scripted.keys.onWait = [&] { waits.push_back(h.grid()); };
    for (const KeyCode key : c.keys) {
      if (key.extended) {
        h.Extended(key.code);
      } else {
        h.Key(key.code);
      }
    }
    EXPECT_EQ(h.scripted.Run([&h] { h.menus.help.ShowInfo(); }).kind, RunOutcome::Kind::kReturned);
    ASSERT_EQ(waits.size(), c.firstShown.size()) << "one wait a key, and none after the window closed";
    for (std::size_t w = 0; w < waits.size(); ++w) {
      SCOPED_TRACE("wait " + std::to_string(w + 1));
      const int first = c.firstShown[w];
      const std::string firstText = "Information line " + std::to_string(first);
      EXPECT_NE(RowText(waits[w], box.firstLineRow).find(firstText + " "), std::string::npos) << RenderScreen(waits[w]);
      const int lastShown = first + box.lineRows - 1;
      EXPECT_NE(RowText(waits[w], box.firstLineRow + box.lineRows - 1).find("line " + std::to_string(lastShown)),
                std::string::npos)
          << RenderScreen(waits[w]);
      const bool markUp = c.marks[w] == "up" || c.marks[w] == "both";
      const bool markDown = c.marks[w] == "down" || c.marks[w] == "both";
      // Comparing the result with the flag also checks that a mark is absent where there is
      // nothing more to scroll to. Column 40 is the middle of the box.
      EXPECT_EQ(TextAt(waits[w], 40, box.top, "▲"), markUp) << RenderScreen(waits[w]);
      EXPECT_EQ(TextAt(waits[w], 40, box.bottom, "▼"), markDown) << RenderScreen(waits[w]);
    }
    EXPECT_TRUE(GridsEqual(before, h.grid())) << "what lay beneath comes back";
    // No key may be left over: one still queued would mean that the window closed too early.
    EXPECT_EQ(h.scripted.keys.Pending(), 0u);
  }
}

}  // namespace
}  // namespace selfdoc
