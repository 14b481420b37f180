// The screen layout: title and status lines, the position figure, the section
// caption, the colour schemes, messages and the status-row dialogues.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"
#include "viewer/colour_schemes.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

// n must not be negative: the cast would turn it into a huge length and std::string would throw.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The default title is five columns wide, which the row arithmetic below relies on: in a full
// title row the blanks after "Guide" begin at column 6.
FixtureDocument Lines(int count, std::string title = "Guide") {
  FixtureDocument doc;
  doc.title = std::move(title);
  doc.AddLines(count);
  return doc;
}

// The 80 columns of the status line for the figure and output keys given.
std::string StatusRow(const std::string& figure, const std::string& outputKeys) {
  // The widths must add up to 80: " L:" takes columns 1..3, the figure ten columns (4..13), the
  // fixed key hints 14..53, outputKeys 19 columns (54..72) and " <Q>uit " the last eight. A figure
  // or outputKeys of another width shifts what follows, and the comparison fails.
  return " L:" + figure + " \u2191/\u2193, PgUp/Dn,Hm,End, <F>ind, <R>epeat, " + outputKeys + " <Q>uit ";
}

// With no menu entries the title row is 5 columns of title, 59 blanks and 16 of hints. Row with
// true as its second argument keeps trailing blanks, so a full-row comparison also proves that
// nothing is left over between the parts.
TEST(Layout, TitleAndStatusLinesWithoutMenuEntries) {
  FixtureDocument doc = Lines(100);
  // Permission 0 offers neither printing nor writing to a file, so the 19 columns of the output
  // keys must stay blank rather than close up.
  doc.outputPermission = 0;
  for (const bool help : {false, true}) {
    HarnessOptions options;
    if (help) options.helpFile = "help text";
    ViewerHarness h(doc.BuildBlocks(), options);
    h.ShowFirstPage();
    // The help hint is the same whether or not the help file exists.
    EXPECT_EQ(h.Row(1, true), "Guide" + Blanks(59) + " <H>elp, <I>nfo ") << "help file " << help;
    EXPECT_EQ(h.Row(25, true), StatusRow("   23  23%", Blanks(19))) << h.Dump();
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 1, 0x70)) << h.Dump();
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, 0x70)) << h.Dump();
    EXPECT_TRUE(h.RowsAre(2, {"Line 1", "Line 2"}));
    EXPECT_EQ(h.Row(24), "Line 23");
  }
}

TEST(Layout, TitleLineWithMenuEntriesOffersHelpWithOrWithoutTheHelpFile) {
  FixtureDocument doc = Lines(100);
  doc.sections = {1};
  doc.menuEntries = {"Intro"};
  {
    HarnessOptions options;
    options.helpFile = "help";
    ViewerHarness h(doc.BuildBlocks(), options);
    h.ShowFirstPage();
    // Caption centred between columns 8 and 60: "§-Intro" from column 31.
    EXPECT_EQ(h.Row(1, true), "Guide" + Blanks(25) + "\u00a7-Intro" + Blanks(31) + " F1, <I>nfo ") << h.Dump(1, 1);
  }
  {
    ViewerHarness h(doc.BuildBlocks());
    h.ShowFirstPage();
    // Without the help file the built-in help stands in: the same line.
    EXPECT_EQ(h.Row(1, true), "Guide" + Blanks(25) + "\u00a7-Intro" + Blanks(31) + " F1, <I>nfo ") << h.Dump(1, 1);
  }
}

// M does something only with two entries or more: only then is it offered.
TEST(Layout, TitleLineOffersTheMenuOnlyWhereThereIsOne) {
  // The hints are right-aligned and differ in length, so keys is padded on the left to 20 columns.
  // The padding also proves that no longer hint shows in front of a shorter one.
  struct OfferCase {
    int entries;
    bool help;
    std::string keys;  // the title line's last 20 columns
  };
  const std::vector<OfferCase> cases = {
      {0, false, "     <H>elp, <I>nfo "}, {0, true, "     <H>elp, <I>nfo "},
      {1, false, "         F1, <I>nfo "}, {1, true, "         F1, <I>nfo "},
      {2, false, " F1, <M>enu, <I>nfo "}, {2, true, " F1, <M>enu, <I>nfo "},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, help file " + std::to_string(c.help));
    FixtureDocument doc = Lines(100);
    doc.sections = {1, 50};
    doc.menuEntries.assign(static_cast<std::size_t>(c.entries), "E");
    HarnessOptions options;
    if (c.help) options.helpFile = "help";
    ViewerHarness h(doc.BuildBlocks(), options);
    h.ShowFirstPage();
    // The caption holds a character of more than one byte, so columns counted from the front would
    // not match string positions. The last 20 columns are plain ASCII, and counting back from the
    // end is exact.
    EXPECT_EQ(h.Row(1, true).substr(h.Row(1, true).size() - 20), c.keys) << h.Dump(1, 1);
  }
}

struct PermissionCase {
  // Held as int so that it prints as a number in the failure message; a std::uint8_t would be
  // streamed as a character.
  int permission;
  std::string outputKeys;  // columns 54..72
};

// Permissions 2 and 3 show the same keys. With permission 1 the print hint takes 9 columns and 10
// blanks fill the rest, which keeps the quit hint in place at column 73.
TEST(Layout, OutputKeysFollowThePermission) {
  const std::vector<PermissionCase> cases = {
      {0, Blanks(19)},
      {1, "<P>rint, " + Blanks(10)},
      {2, "<P>rint, <T>o file,"},
      {3, "<P>rint, <T>o file,"},
  };
  for (const PermissionCase& c : cases) {
    FixtureDocument doc = Lines(100);
    doc.outputPermission = static_cast<std::uint8_t>(c.permission);
    ViewerHarness h(doc.BuildBlocks());
    h.ShowFirstPage();
    EXPECT_EQ(h.Row(25, true), StatusRow("   23  23%", c.outputKeys)) << "permission " << c.permission;
  }
}

struct FigureCase {
  int lines;
  int firstLine;
  std::string figure;  // columns 4..13
};

TEST(Layout, PositionFigure) {
  const std::vector<FigureCase> cases = {
      {100, 1, "   23  23%"},
      {10, 1, "   10 100%"},
      {100, 78, "  100 100%"},
      {100, 50, "   72  72%"},
      {40, 1, "   23  58%"},    // 57.5 goes up
      {200, 1, "   23  12%"},   // 11.5 goes up
      {300, 1, "   23   8%"},   // 7.67
      {9999, 9977, " 9999 100%"},
  };
  for (const FigureCase& c : cases) {
    ViewerHarness h(Lines(c.lines).BuildBlocks());
    h.ShowFirstPage();
    // The two fields describe one position and must be set together: windowTop is the number of
    // lines above the window, one less than firstLine. RefreshPosition then redraws from the state
    // without a key being pressed.
    h.state().firstLine = c.firstLine;
    h.state().windowTop = c.firstLine - 1;
    h.viewer.RefreshPosition();
    EXPECT_TRUE(TextAt(h.grid(), 4, 25, c.figure)) << c.lines << " lines from " << c.firstLine;
    EXPECT_TRUE(TextAt(h.grid(), 1, 25, " L:")) << h.Dump(25, 25);
    // The redraw must use the status colour too, or the figure would stand out from the rest of
    // the row.
    EXPECT_TRUE(RectHasAttr(h.grid(), 4, 25, 13, 25, h.state().statusAttr));
  }
}

struct CaptionCase {
  int firstLine;
  std::string caption;
  int column;  // where the caption starts
};

TEST(Layout, SectionCaptionFollowsTheTopLine) {
  FixtureDocument doc = Lines(100);
  doc.sections = {10, 20, 30, 40, 50};
  doc.menuEntries = {"One", "Two", "Three", "Four", "Five"};
  const std::vector<CaptionCase> cases = {
      {1, "One", 32},      // before the first section: section 1
      {9, "One", 32},
      {10, "One", 32},
      {35, "Three", 31},   // inside section 3 of 5
      {30, "Three", 31},   // at its start
      {29, "Two", 32},
      {50, "Five", 31},    // the last section, at its start
      {78, "Five", 31},
  };
  // One viewer serves all the cases on purpose: a fresh one would start with an empty row and
  // could not show remains of the previous caption.
  ViewerHarness h(doc.BuildBlocks());
  h.ShowFirstPage();
  // Each case follows the one before with only the figure and caption redrawn:
  // the blank runs must wipe a longer caption out.
  for (const CaptionCase& c : cases) {
    h.state().firstLine = c.firstLine;
    h.state().windowTop = c.firstLine - 1;
    h.viewer.RefreshPosition();
    const std::string caption = "\u00a7-" + c.caption;
    // The width is taken from the plain text plus 2, because the section sign is one column but
    // several bytes, so caption.size() would be too large.
    const int width = static_cast<int>(c.caption.size()) + 2;
    EXPECT_EQ(h.Row(1, true),
              "Guide" + Blanks(c.column - 6) + caption + Blanks(60 - (c.column + width - 1)) + " F1, <M>enu, <I>nfo ")
        << "top line " << c.firstLine << "\n"
        << h.Dump(1, 1);
  }
}

// The left bound depends on the title: the length plus 3 gives 33 for 30 columns. The caption is
// 42 columns wide, more than is left up to column 60, so it is not centred but runs from 32 to 73,
// over the " F1, " part of the hints at 69..73.
TEST(Layout, CaptionWiderThanItsSpaceStartsAtTheLeftBound) {
  FixtureDocument doc = Lines(100, std::string(30, 'T'));
  const std::string entry(40, 'e');
  doc.sections = {1};
  doc.menuEntries = {entry};
  ViewerHarness h(doc.BuildBlocks());
  h.ShowFirstPage();
  // x0 = 33 moves one column left (the title is long); the caption runs from
  // column 32 into the key hints, which keep their last seven columns.
  EXPECT_EQ(h.Row(1, true), std::string(30, 'T') + " " + "\u00a7-" + entry + "<I>nfo ") << h.Dump(1, 1);
}

// The same 40-character entry as in the test before, but a five-column title puts the left bound
// at 5 + 3 = 8. The caption then covers columns 13..54 and the hints stay whole from column 69.
TEST(Layout, ShortTitleKeepsTheLeftBound) {
  FixtureDocument doc = Lines(100, "Short");
  doc.sections = {1};
  const std::string entry(40, 'e');
  doc.menuEntries = {entry};
  HarnessOptions options;
  options.helpFile = "help";
  ViewerHarness h(doc.BuildBlocks(), options);
  h.ShowFirstPage();
  // 40 + 8 < 59: it fits; centred between 8 and 60: (53 - 42) / 2 = 5 on.
  EXPECT_EQ(h.Row(1, true), "Short" + Blanks(7) + "\u00a7-" + entry + Blanks(14) + " F1, <I>nfo ") << h.Dump(1, 1);
}

struct RowsCase {
  int rows;
  int windowLines;
};

// Row 1 is the title and the last row the status line, so 25 rows leave 23 for text, and the last
// text line stands on row 24.
TEST(Layout, WindowHoldsTwoRowsFewerThanTheScreen) {
  for (const RowsCase c : {RowsCase{25, 23}, RowsCase{43, 41}, RowsCase{50, 48}}) {
    HarnessOptions options;
    options.rows = c.rows;
    ViewerHarness h(Lines(100).BuildBlocks(), options);
    h.ShowFirstPage();
    EXPECT_EQ(h.state().screenRows, c.rows);
    EXPECT_EQ(h.Row(c.rows - 1), "Line " + std::to_string(c.windowLines)) << h.Dump();
    // The document has 100 lines, so the line number and its percentage are the same number, and
    // windowLines can serve for both parts of the figure.
    const std::string figure = Viewer::FormatNumber(c.windowLines, 5) + Viewer::FormatNumber(c.windowLines, 4) + "%";
    EXPECT_EQ(h.Row(c.rows, true), StatusRow(figure, "<P>rint, <T>o file,")) << h.Dump();
    EXPECT_EQ(h.Row(1).substr(0, 5), "Guide");
  }
}

// The width is a minimum: 123456 in 4 columns comes out with all six digits rather than cut, and a
// width of 0 still gives the number. Callers with fixed columns must therefore pass a width that
// is large enough.
TEST(Layout, FormatNumberPadsOnTheLeft) {
  EXPECT_EQ(Viewer::FormatNumber(23, 5), "   23");
  EXPECT_EQ(Viewer::FormatNumber(100, 4), " 100");
  EXPECT_EQ(Viewer::FormatNumber(123456, 4), "123456");
  EXPECT_EQ(Viewer::FormatNumber(0, 1), "0");
  EXPECT_EQ(Viewer::FormatNumber(7, 0), "7");
}

// All four upper bits count as background, including the top one: 0xF1 gives 15, not 7 with a
// blink bit set aside.
TEST(Layout, BackgroundOfTakesTheHighNibble) {
  EXPECT_EQ(Viewer::BackgroundOf(0x70), 7);
  EXPECT_EQ(Viewer::BackgroundOf(0xF1), 15);
  EXPECT_EQ(Viewer::BackgroundOf(0x0E), 0);
}

struct SchemeCase {
  int scheme;
  SchemeAttrs attrs;
};

// Scheme 1 must give the five attributes stored in the document, which are set below. The numbers
// above 18 are not rejected: 19 and 200 come out like scheme 18, so a scheme byte out of range
// still yields usable colours.
TEST(Layout, AllNineteenSchemes) {
  const std::vector<SchemeCase> cases = {
      {0, {0x07, 0x0E, 0x0A, 0x0F, 0x70}},  {1, {0x17, 0x1E, 0x1B, 0x1C, 0x4F}},
      {2, {0x07, 0x0C, 0x0E, 0x0A, 0x40}},  {3, {0x07, 0x0E, 0x0F, 0x03, 0x80}},
      {4, {0x07, 0x0F, 0x0E, 0x03, 0x1E}},  {5, {0x0F, 0x0E, 0x0B, 0x0A, 0x4F}},
      {6, {0x02, 0x03, 0x0E, 0x0F, 0x80}},  {7, {0x0E, 0x0F, 0x0A, 0x0B, 0x1F}},
      {8, {0x03, 0x0F, 0x0E, 0x04, 0x90}},  {9, {0x03, 0x0F, 0x02, 0x04, 0x30}},
      {10, {0x1F, 0x1E, 0x1A, 0x1C, 0x90}}, {11, {0x1F, 0x1E, 0x1A, 0x13, 0x70}},
      {12, {0x1F, 0x1E, 0x1A, 0x1B, 0x30}}, {13, {0x1E, 0x1F, 0x1B, 0x17, 0x70}},
      {14, {0x1A, 0x1F, 0x1E, 0x1B, 0x90}}, {15, {0x9F, 0x9E, 0x9A, 0x9B, 0x70}},
      {16, {0x5E, 0x5F, 0x5A, 0x5B, 0x40}}, {17, {0x8F, 0x8E, 0x8A, 0x8B, 0x70}},
      {18, {0xF0, 0xF1, 0xF4, 0xF2, 0x70}}, {19, {0xF0, 0xF1, 0xF4, 0xF2, 0x70}},
      {200, {0xF0, 0xF1, 0xF4, 0xF2, 0x70}},
  };
  FixtureDocument doc = Lines(10);
  // These five values must stay equal to the row for scheme 1 in the table above.
  doc.ownTextAttr = 0x17;
  doc.ownEmphasisAttr1 = 0x1E;
  doc.ownEmphasisAttr2 = 0x1B;
  doc.ownEmphasisAttr3 = 0x1C;
  doc.ownStatusAttr = 0x4F;
  ViewerHarness h(doc.BuildBlocks());
  // This has to come before the schemes are applied, since the display type it detects decides
  // what scheme 0 looks like; the monochrome test below shows the other result.
  h.viewer.SetUpScreen();  // a colour display
  for (const SchemeCase& c : cases) {
    h.viewer.ApplyColourScheme(c.scheme);
    const ViewerState& s = h.state();
    EXPECT_EQ(s.textAttr, c.attrs.text) << "scheme " << c.scheme;
    EXPECT_EQ(s.emphasisAttr1, c.attrs.emphasis1) << "scheme " << c.scheme;
    EXPECT_EQ(s.emphasisAttr2, c.attrs.emphasis2) << "scheme " << c.scheme;
    EXPECT_EQ(s.emphasisAttr3, c.attrs.emphasis3) << "scheme " << c.scheme;
    EXPECT_EQ(s.statusAttr, c.attrs.status) << "scheme " << c.scheme;
  }
}

// On a colour display scheme 0 has the emphasis attributes 0x0E, 0x0A and 0x0F; with display type
// 1 all three become 0x0E. Text and status attributes are the same on both.
TEST(Layout, MonochromeSchemeZeroHasOneEmphasisColour) {
  ViewerHarness h(Lines(10).BuildBlocks(), HarnessOptions::Monochrome());
  h.PrepareState();
  EXPECT_EQ(h.state().displayType, 1);
  h.viewer.ApplyColourScheme(0);
  EXPECT_EQ(h.state().textAttr, 0x07);
  EXPECT_EQ(h.state().emphasisAttr1, 0x0E);
  EXPECT_EQ(h.state().emphasisAttr2, 0x0E);
  EXPECT_EQ(h.state().emphasisAttr3, 0x0E);
  EXPECT_EQ(h.state().statusAttr, 0x70);
  // Other schemes are as on colour.
  h.viewer.ApplyColourScheme(2);
  EXPECT_EQ(h.state().emphasisAttr1, 0x0C);
}

// Schemes 4 and 7 are the ones in the table above with a status attribute on background 1 (0x1E
// and 0x1F). There the message gets 0x0F, background 0, and so still differs from the status line;
// elsewhere it is 0x1F.
TEST(Layout, MessageColourDependsOnTheDocumentScheme) {
  for (int scheme = 0; scheme <= 18; ++scheme) {
    FixtureDocument doc = Lines(10);
    doc.colourScheme = static_cast<std::uint8_t>(scheme);
    ViewerHarness h(doc.BuildBlocks());
    h.viewer.SetMessageAttr();
    const TextAttr expected = (scheme == 4 || scheme == 7) ? 0x0F : 0x1F;
    EXPECT_EQ(h.state().messageAttr, expected) << "scheme " << scheme;
  }
}

struct DisplayCase {
  AdapterKind adapter;
  bool egaOrVga;
  std::uint8_t mode;
  std::uint8_t displayType;
  bool cga;
};

// The adapter alone does not settle the type: a colour VGA in mode 2 counts as type 1, like the
// monochrome adapter. With blinking off, the top attribute bit gives a bright background, which
// schemes with attributes such as 0x90 or 0xF0 need.
TEST(Layout, DisplayTypeAndBlinking) {
  const std::vector<DisplayCase> cases = {
      {AdapterKind::kMda, false, 7, 1, false},
      {AdapterKind::kCga, false, 3, 2, true},
      {AdapterKind::kVgaColour, true, 3, 3, false},
      {AdapterKind::kVgaColour, true, 2, 1, false},  // grey shades
  };
  for (const DisplayCase& c : cases) {
    HarnessOptions options;
    options.adapter = c.adapter;
    options.egaOrVga = c.egaOrVga;
    options.videoMode = c.mode;
    ViewerHarness h(Lines(10).BuildBlocks(), options);
    // Calls recorded while the harness was built are dropped, so that the comparison below sees
    // what SetUpScreen does and nothing else.
    h.scripted.display.blinkCalls.clear();
    h.viewer.SetUpScreen();
    EXPECT_EQ(h.state().displayType, c.displayType);
    EXPECT_EQ(h.state().cgaDisplay, c.cga);
    // Blinking is switched off on colour displays only.
    EXPECT_EQ(h.scripted.display.blinkCalls, c.displayType == 1 ? std::vector<bool>{} : std::vector<bool>{false});
    EXPECT_TRUE(h.screen.console.Cursor().hidden());
  }
}

// Modes 3 and 7 are text modes and must be left alone, with no mode change recorded at all, while
// the graphics modes 0x12 and 0x13 lead to a single change to mode 3.
TEST(Layout, SetUpScreenLeavesTextModesAndSwitchesGraphicsModes) {
  for (const std::uint8_t mode : {std::uint8_t{3}, std::uint8_t{7}, std::uint8_t{0x12}, std::uint8_t{0x13}}) {
    HarnessOptions options;
    options.videoMode = mode;
    ViewerHarness h(Lines(10).BuildBlocks(), options);
    h.viewer.SetUpScreen();
    const std::vector<std::uint8_t> expected = mode > 7 ? std::vector<std::uint8_t>{3} : std::vector<std::uint8_t>{};
    EXPECT_EQ(h.scripted.adapter.modeChanges, expected) << "mode " << int{mode};
  }
}

TEST(Layout, ShowMessageWaitsForOneKeyThenRestoresTheStatusLine) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  const std::string statusBefore = h.Row(25, true);
  const std::string statusTail = RowText(h.grid(), 25, 36, 80, true);
  std::string shown;
  std::string shownTail;
  TextAttr shownAttr = 0;
  bool rowInMessageColour = false;
  // The callback runs while the viewer waits for a key, the one moment at which the message is on
  // the screen. Once ShowMessage has returned the status line is back, so the row has to be copied
  // here.
  h.scripted.keys.onWait = [&] {
    shown = h.Row(25, true);
    shownTail = RowText(h.grid(), 25, 36, 80, true);
    shownAttr = h.AttrAt(3, 25);
    rowInMessageColour = RectHasAttr(h.grid(), 1, 25, 80, 25, h.state().messageAttr);
  };
  // The key is queued before the run, because ShowMessage does not return until it has read one.
  h.Key('x');
  const RunOutcome outcome = h.scripted.Run([&] { h.viewer.ShowMessage("Text not found"); });
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kReturned);
  // ShowMessage adds two blanks in front, a full stop, and the request for a key. That makes 2 +
  // 14 + 1 + 16 + 2 = 35 columns, which is why the tail is taken from column 36.
  EXPECT_EQ(shown.substr(0, 35), "  Text not found.  Press any key.  ");
  EXPECT_EQ(shownTail, std::string(45, ' ')) << "the message owns the whole row";
  // Guards the check before it: if the status line were blank from column 36 on as well, a blank
  // tail would prove nothing.
  EXPECT_NE(statusTail, shownTail);
  EXPECT_TRUE(rowInMessageColour);
  EXPECT_EQ(shownAttr, h.state().messageAttr);
  EXPECT_TRUE(h.scripted.keys.Empty());
  EXPECT_EQ(h.Row(25, true), statusBefore);
}

// Two leading blanks leave room for 78 of the 100 characters. Writing on past column 80 of the
// last row could scroll the screen, so the row above is checked as well.
TEST(Layout, LongMessageIsCutAtColumnEighty) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  std::string shown;
  std::string rowAbove;
  h.scripted.keys.onWait = [&] {
    shown = h.Row(25, true);
    rowAbove = h.Row(24);
  };
  h.Key('x');
  h.scripted.Run([&] { h.viewer.ShowMessage(std::string(100, 'm')); });
  EXPECT_EQ(shown, "  " + std::string(78, 'm'));
  EXPECT_EQ(rowAbove, "Line 23");
}

TEST(Layout, ClearStatusRowAndPutCentered) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  // The row is cleared in the text colour, not the status colour. The blanks it leaves also matter
  // below, where they are what stands on both sides of the centred strings.
  h.viewer.ClearStatusRow();
  EXPECT_EQ(h.Row(25), "");
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, h.state().textAttr));
  h.viewer.PutCentered(1, 80, 25, 0x4E, "abcd");  // (80 - 4) / 2 = 38 on
  EXPECT_TRUE(TextAt(h.grid(), 38, 25, " abcd "));
  EXPECT_EQ(h.AttrAt(39, 25), 0x4E);
  // Three columns cannot hold four characters, so the text starts at column 10 and runs past the
  // right bound to column 13.
  h.viewer.PutCentered(10, 12, 25, 0x4E, "wxyz");  // too wide: at the left bound
  EXPECT_TRUE(TextAt(h.grid(), 9, 25, " wxyz "));
  h.viewer.PutCentered(10, 14, 25, 0x4E, "ab");  // 10 + (5 - 2) / 2 = 11
  // The "w" at column 10 is left from the call before: PutCentered writes the text alone and does
  // not blank the rest of its range, so a caller has to clear the space first.
  EXPECT_TRUE(TextAt(h.grid(), 10, 25, "wab"));
}

// The text goes to the cursor position in the console's current attribute, so both are set first.
// Five characters from column 5 leave the cursor at 10, and the second call joins on there without
// a new GotoXY.
TEST(Layout, PutStringHereMovesTheCursorBehindTheText) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  h.screen.console.SetAttr(0x4F);
  h.screen.console.GotoXY(5, 25);
  h.viewer.PutStringHere("Hello");
  EXPECT_TRUE(TextAt(h.grid(), 5, 25, "Hello"));
  EXPECT_EQ(h.AttrAt(5, 25), 0x4F);
  EXPECT_EQ(h.screen.console.WhereX(), 10);
  EXPECT_EQ(h.screen.console.WhereY(), 25);
  h.viewer.PutStringHere(" you");
  EXPECT_TRUE(TextAt(h.grid(), 5, 25, "Hello you"));
  EXPECT_EQ(h.Row(24), "Line 23");
}

TEST(Layout, AskLineEscCancelsAndEnterGivesTheEditedText) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  const std::string statusBefore = h.Row(25, true);
  std::string prompt;
  h.scripted.keys.onWait = [&] { prompt = h.Row(25); };

  h.Text("abc").Esc();
  // Starts with a value, so that an empty result proves that Esc cleared it and not that it was
  // never assigned.
  std::optional<LineText> result = LineText("unset");
  h.scripted.Run([&] { result = h.viewer.AskLine("Text to find: ", "old"); });
  EXPECT_FALSE(result.has_value()) << "Esc: cancelled";
  EXPECT_EQ(prompt.substr(0, 15), " Text to find: ");
  EXPECT_EQ(h.Row(25, true), statusBefore);
  EXPECT_TRUE(h.screen.console.Cursor().hidden());

  h.Text("new").Enter();
  h.scripted.Run([&] { result = h.viewer.AskLine("Text to find: ", "old"); });
  ASSERT_TRUE(result.has_value()) << "Enter: the text";
  // The first character typed replaces the offered text: the result is "new", not "oldnew".
  EXPECT_EQ(result->str(), "new");
  EXPECT_EQ(h.Row(25, true), statusBefore);
  // The prompt draws in colours of its own, so the console attribute has to be put back for
  // whatever is written next.
  EXPECT_EQ(h.screen.console.Attr(), h.state().textAttr);
}

// A resize while a prompt is open, the text typed so far included: the screen
// for the new height, the prompt and its field on the new status row with the
// text and the cursor in place, the rest of the row blank; typing goes on.
TEST(Layout, AResizeKeepsAnOpenPromptWithItsTextAndCursor) {
  for (const int rows : {30, 20}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    ViewerHarness h(Lines(100).BuildBlocks());
    // The keyboard notices the resize while AskLine is waiting, and this handler has the viewer
    // redraw in the middle of the prompt. It holds h by reference and so must not outlive the
    // harness.
    h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
    h.ShowFirstPage();
    h.Text("zeb");
    h.scripted.keys.PushResize(rows);
    std::string row;
    CursorState cursor;
    TextAttr fieldAttr = 0;
    h.scripted.keys.onWait = [&] {
      // The queue holds "zeb", the resize, "r" and Enter. Two keys pending means that the resize
      // has been handled and "r" not yet read; at any other wait the row would show another state.
      if (h.scripted.keys.Pending() != 2) return;  // after the resize, before "r"
      row = h.Row(rows, true);
      cursor = h.screen.console.Cursor();
      fieldAttr = h.AttrAt(16, rows);
    };
    h.Key('r').Enter();
    std::optional<LineText> result;
    h.scripted.Run([&] { result = h.viewer.AskLine("Text to find: ", "old"); });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->str(), "zebr") << "the text typed before the resize counts, and typing goes on";
    EXPECT_EQ(row, " Text to find: zeb" + std::string(80 - 18, ' ')) << h.Dump();
    // The prompt takes columns 1..15, so the field starts at 16, "zeb" fills 16..18 and the cursor
    // stands behind it at 19.
    EXPECT_EQ(cursor.x, 19);
    EXPECT_EQ(cursor.y, rows);
    EXPECT_FALSE(cursor.hidden());
    EXPECT_EQ(fieldAttr, h.screen.keyboard.FieldAttr());
    EXPECT_EQ(h.state().screenRows, rows);
    EXPECT_EQ(h.Row(rows - 1), "Line " + std::to_string(rows - 2)) << "the text window for the new height";
    EXPECT_NE(h.Row(rows).find("<Q>uit"), std::string::npos) << "the status line back afterwards";
  }
}

TEST(Layout, AResizeDrawsAnOpenQuestionWholeOnTheNewStatusRow) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  h.ShowFirstPage();
  h.scripted.keys.PushResize(30);
  std::string row;
  h.scripted.keys.onWait = [&] {
    // With one key pending the resize is done and "G" still unread, so the question is seen on row
    // 30, redrawn from scratch at a place where it was not first drawn.
    if (h.scripted.keys.Pending() == 1) row = h.Row(30, true);
  };
  h.Key('G');
  Answer answer;
  h.scripted.Run([&] { answer = h.viewer.AskQuestion(" <G>lobal or <L>ocal? ", 'L', "GL\x1b", 0x1F); });
  EXPECT_EQ(answer, 'G');
  // The question takes 22 columns and the default answer "L" stands in column 23, which leaves 57
  // blanks up to column 80.
  EXPECT_EQ(row, " <G>lobal or <L>ocal? L" + std::string(57, ' ')) << "nothing of the status line under it";
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 30, 80, 30, h.state().statusAttr));
}

TEST(Layout, AskQuestionTakesOnlyItsAnswers) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ShowFirstPage();
  const std::string statusBefore = h.Row(25, true);
  std::vector<std::string> rows;
  std::vector<CursorState> cursors;
  h.scripted.keys.onWait = [&] {
    rows.push_back(h.Row(25, true));
    cursors.push_back(h.screen.console.Cursor());
  };
  // An extended key with the code of "G" and unlisted keys are passed over.
  h.Key('x').Extended('G').Key('g');
  Answer answer;
  h.scripted.Run([&] { answer = h.viewer.AskQuestion("  Global or local? ", 'L', "GL\x1b", 0x1F); });
  EXPECT_EQ(answer, 'G');
  // One wait for each key: "x", the extended "G" and "g". Had the extended key been taken as an
  // answer there would be two. The assertion stops the test before rows[0] is read from an empty
  // vector.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "  Global or local? L" + std::string(60, ' ')) << "the question owns the whole row";
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, h.state().statusAttr)) << "the status line back whole";
  // The question is 19 columns wide; the cursor stands on the default answer in column 20, not
  // behind it.
  EXPECT_EQ(cursors[0].x, 20);
  EXPECT_EQ(cursors[0].y, 25);
  EXPECT_FALSE(cursors[0].hidden());
  EXPECT_EQ(h.Row(25, true), statusBefore);
  EXPECT_TRUE(h.screen.console.Cursor().hidden());

  // Enter takes the default that was passed in. Esc is in the list of accepted keys, yet it comes
  // back as no answer rather than as a character.
  h.Enter();
  h.scripted.Run([&] { answer = h.viewer.AskQuestion("  Global or local? ", 'L', "GL\x1b", 0x1F); });
  EXPECT_EQ(answer, 'L');
  h.Esc();
  h.scripted.Run([&] { answer = h.viewer.AskQuestion("  Global or local? ", 'L', "GL\x1b", 0x1F); });
  EXPECT_EQ(answer, std::nullopt) << "Esc: cancelled";
}

}  // namespace
}  // namespace selfdoc
