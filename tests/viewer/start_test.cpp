// The start of the viewer and its end: the colour parameter, the help file
// search, the first screen and the screen given back after Q.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/run_viewer.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

FixtureDocument Lines(int count) {
  FixtureDocument doc;
  doc.title = "Guide";
  doc.AddLines(count);
  return doc;
}

// StartViewer on the harness's own viewer, so that its state can be read.
RunOutcome Start(ViewerHarness& h) {
  return h.scripted.Run([&h] { StartViewer(h.viewer, h.menus.menu, h.search.state); });
}

struct ParameterCase {
  std::vector<std::string> parameters;
  bool monochrome;
  TextAttr text;    // the window's colour afterwards
  TextAttr status;  // the title and status lines'
};

TEST(Start, ColourParameterChoosesTheScheme) {
  // The document asks for scheme 5: text 0Fh, status 4Fh.
  const std::vector<ParameterCase> cases = {
      {{}, false, 0x0F, 0x4F},
      {{"0"}, false, 0x07, 0x70},          // 0 overrides the document's scheme
      {{"18"}, false, 0xF0, 0x70},
      {{"12"}, false, 0x1F, 0x30},
      {{"000012"}, false, 0x1F, 0x30},
      {{"0000012"}, false, 0x07, 0x70},    // only the first six characters count: 0
      {{"3", "x"}, false, 0x0F, 0x4F},     // two parameters are ignored
      {{}, true, 0x07, 0x70},              // monochrome takes scheme 0
      {{"12"}, true, 0x1F, 0x30},          // the parameter holds on any display
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.parameters) + (c.monochrome ? " monochrome" : " colour"));
    FixtureDocument doc = Lines(100);
    doc.colourScheme = 5;
    HarnessOptions options = c.monochrome ? HarnessOptions::Monochrome() : HarnessOptions{};
    options.parameters = c.parameters;
    ViewerHarness h(doc.BuildBlocks(), options);
    EXPECT_EQ(h.RunWholeViewer().kind, RunOutcome::Kind::kScriptExhausted);
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 2, 80, 24, c.text)) << h.Dump();
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 1, c.status)) << h.Dump();
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, c.status)) << h.Dump();
    EXPECT_EQ(h.Row(2), "Line 1");
    EXPECT_EQ(h.document.colourScheme(), 5) << "the parameter does not change the document";
  }
}

TEST(Start, InvalidColourParameterEndsBeforeAnythingIsDrawn) {
  for (const std::string parameter : {"19", "x", "-1", "", "5x", "123456", "1234567", "1.5"}) {
    SCOPED_TRACE("parameter \"" + parameter + "\"");
    HarnessOptions options;
    options.parameters = {parameter};
    ViewerHarness h(Lines(100).BuildBlocks(), options);
    const RunOutcome outcome = h.RunWholeViewer();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
    EXPECT_EQ(outcome.exitCode, 0);
    // An empty line, then the message, on the console.
    EXPECT_TRUE(h.RowsAre(1, {"", "Valid colours 0..18", ""}));
    EXPECT_EQ(h.scripted.shell.notes, "\nValid colours 0..18\n");
    EXPECT_EQ(h.scripted.display.presentCount, 0);
    EXPECT_EQ(h.scripted.keys.waitCount, 0);
  }
}

TEST(Start, StateAfterStart) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.screen.console.SetAttr(0x1E);
  ASSERT_EQ(Start(h).kind, RunOutcome::Kind::kReturned);
  const ViewerState& s = h.state();
  EXPECT_EQ(s.savedTextAttr, 0x1E);
  EXPECT_EQ(s.lineCount, 100);
  EXPECT_EQ(s.firstLine, 1);
  EXPECT_EQ(s.windowTop, 0);
  EXPECT_EQ(s.columnOffset, 0);
  EXPECT_EQ(s.bookmarkLine, 0);
  EXPECT_EQ(s.displayType, 3);
  EXPECT_EQ(h.search.state.hitAttr, 0x30);
  EXPECT_EQ(s.messageAttr, 0x1F);
  EXPECT_EQ(s.markAttr, 0x70);
  EXPECT_EQ(h.screen.console.Attr(), s.textAttr);
  EXPECT_TRUE(h.screen.console.Cursor().hidden());
  EXPECT_FALSE(h.scripted.display.Blinking());
}

TEST(Start, MonochromeColours) {
  ViewerHarness h(Lines(100).BuildBlocks(), HarnessOptions::Monochrome());
  ASSERT_EQ(Start(h).kind, RunOutcome::Kind::kReturned);
  EXPECT_EQ(h.state().displayType, 1);
  EXPECT_EQ(h.search.state.hitAttr, 0x70);
  EXPECT_EQ(h.state().messageAttr, 0x0F);
  EXPECT_EQ(h.state().emphasisAttr2, 0x0E);
}

TEST(Start, MarkColourAvoidsTheTextBackground) {
  FixtureDocument doc = Lines(100);
  doc.colourScheme = 1;
  doc.ownTextAttr = 0x71;  // background 7, as the usual mark colour
  ViewerHarness h(doc.BuildBlocks());
  ASSERT_EQ(Start(h).kind, RunOutcome::Kind::kReturned);
  EXPECT_EQ(h.state().markAttr, 0x07);
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 2, 80, 24, 0x71));
}

TEST(Start, LeftMarginBecomesMarginBlanks) {
  FixtureDocument doc = Lines(100);
  doc.leftMargin = 4;
  ViewerHarness h(doc.BuildBlocks());
  ASSERT_EQ(Start(h).kind, RunOutcome::Kind::kReturned);
  EXPECT_EQ(h.state().marginBlanks.str(), "    ");
  EXPECT_EQ(h.Row(2), "    Line 1");
}

struct HelpCase {
  std::string name;
  std::vector<std::string> files;  // absolute paths of files named HELP.DOC
  std::string path;                // the PATH variable, or "-" for none
  std::string found;               // helpFilePath, empty when not found
  std::string programDirectory = {};  // where the program lies, empty when unknown
};

TEST(Start, HelpFileSearch) {
  const std::string dir70 = "/" + std::string(70, 'd');  // with "/HELP.DOC": 80 characters
  const std::string dir71 = "/" + std::string(71, 'e');  // 81
  // 300 characters, in directories of at most 200 each, as a host takes them.
  const std::string dir291 = "/" + std::string(200, 'f') + "/" + std::string(89, 'g');
  const std::vector<HelpCase> cases = {
      {"nowhere", {}, "/bin:/usr/bin", ""},
      {"no PATH", {}, "-", ""},
      {"current directory", {"/work/HELP.DOC"}, "/bin", "/work/HELP.DOC"},
      {"current directory first", {"/work/HELP.DOC", "/bin/HELP.DOC"}, "/bin", "/work/HELP.DOC"},
      {"along the PATH", {"/usr/doc/HELP.DOC"}, "/bin:/usr/doc", "/usr/doc/HELP.DOC"},
      {"first PATH entry wins", {"/a/HELP.DOC", "/b/HELP.DOC"}, "/b:/a", "/b/HELP.DOC"},
      {"a directory of that name is no file", {"/usr/doc/HELP.DOC"}, "/dirs:/usr/doc", "/usr/doc/HELP.DOC"},
      {"80 characters", {dir70 + "/HELP.DOC"}, dir70, dir70 + "/HELP.DOC"},
      {"81 characters", {dir71 + "/HELP.DOC"}, dir71, dir71 + "/HELP.DOC"},
      {"300 characters", {dir291 + "/HELP.DOC"}, dir291, dir291 + "/HELP.DOC"},
      {"a long one before a short one", {dir71 + "/HELP.DOC", "/s/HELP.DOC"}, dir71 + ":/s", dir71 + "/HELP.DOC"},
      {"beside the program", {"/opt/bin/HELP.DOC"}, "/bin", "/opt/bin/HELP.DOC", "/opt/bin"},
      {"beside the program, with no PATH", {"/opt/bin/HELP.DOC"}, "-", "/opt/bin/HELP.DOC", "/opt/bin"},
      {"the PATH before the program's directory", {"/opt/bin/HELP.DOC", "/bin/HELP.DOC"}, "/bin",
       "/bin/HELP.DOC", "/opt/bin"},
      {"not beside the program either", {"/usr/doc/HELP.DOC"}, "/bin", "", "/opt/bin"},
      // Installed, the help file lies in the data directory beside the programs' bin/.
      {"in the installed data directory", {"/opt/share/selfdoc/HELP.DOC"}, "/bin", "/opt/share/selfdoc/HELP.DOC",
       "/opt/bin"},
      {"installed under /usr", {"/usr/share/selfdoc/HELP.DOC"}, "-", "/usr/share/selfdoc/HELP.DOC", "/usr/bin"},
      {"a program directory written with a slash at its end", {"/opt/share/selfdoc/HELP.DOC"}, "/bin",
       "/opt/share/selfdoc/HELP.DOC", "/opt/bin/"},
      {"beside the program before the data directory", {"/opt/share/selfdoc/HELP.DOC", "/opt/bin/HELP.DOC"}, "/bin",
       "/opt/bin/HELP.DOC", "/opt/bin"},
      {"the PATH before the data directory", {"/opt/share/selfdoc/HELP.DOC", "/usr/doc/HELP.DOC"}, "/usr/doc",
       "/usr/doc/HELP.DOC", "/opt/bin"},
      {"the data directory of the program's own place only", {"/opt/share/selfdoc/HELP.DOC"}, "/bin", "",
       "/usr/bin"},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessOptions options;
    if (c.path != "-") options.environment["PATH"] = c.path;
    ViewerHarness h(Lines(10).BuildBlocks(), options);
    if (!c.programDirectory.empty()) h.scripted.environment.programDirectory = c.programDirectory;
    h.scripted.files.AddDirectory("/work");
    h.scripted.files.AddDirectory("/dirs/HELP.DOC");
    h.scripted.files.currentDirectory = "/work";
    for (const std::string& file : c.files) h.scripted.files.AddFile(file, "help");
    FindHelpFile(h.viewer);
    EXPECT_EQ(h.state().helpFileFound, !c.found.empty());
    EXPECT_EQ(h.state().helpFilePath, c.found);
  }
}

// On Windows the data directory is found the same way, in Windows' paths.
TEST(Start, HelpFileSearchFindsTheDataDirectoryInWindowsPaths) {
  struct WindowsCase {
    std::string programDirectory;
    std::string found;
  };
  const WindowsCase cases[] = {
      {"C:\\Program Files\\selfdoc\\bin", "C:\\Program Files\\selfdoc\\share\\selfdoc\\HELP.DOC"},
      {"C:\\bin", "C:\\share\\selfdoc\\HELP.DOC"},
      {"C:/tools/bin", "C:/tools\\share\\selfdoc\\HELP.DOC"},
  };
  for (const WindowsCase& c : cases) {
    SCOPED_TRACE(c.programDirectory);
    HarnessOptions options;
    options.environment["PATH"] = "C:\\Windows";
    ViewerHarness h(Lines(10).BuildBlocks(), options);
    // As the Windows host writes its paths.
    h.scripted.files.paths = {.directorySeparators = "\\/", .listSeparator = ';', .drives = true,
                              .quotedEntries = true, .defaultProgramPath = "", .defaultProgramExtensions = ".EXE"};
    h.scripted.environment.programDirectory = c.programDirectory;
    h.scripted.files.AddFile(c.found, "help");
    FindHelpFile(h.viewer);
    // The scripted file system writes a full path its POSIX way, in front.
    EXPECT_TRUE(h.state().helpFileFound);
    EXPECT_TRUE(h.state().helpFilePath.ends_with(c.found)) << h.state().helpFilePath;
  }
}

TEST(Start, HelpFileShowsInTheTitleLine) {
  FixtureDocument doc = Lines(100);
  doc.sections = {1};
  doc.menuEntries = {"Only"};
  for (const bool present : {false, true}) {
    HarnessOptions options;
    options.environment["PATH"] = "/usr/doc";
    ViewerHarness h(doc.BuildBlocks(), options);
    if (present) h.scripted.files.AddFile("/usr/doc/HELP.DOC", "help");
    h.RunWholeViewer();
    const std::string title = h.Row(1, true);
    // One entry: no menu to offer.
    // F1 either way: the help built in where there is no file.
    EXPECT_EQ(title.substr(title.size() - 20), "         F1, <I>nfo ")
        << h.Dump(1, 1);
  }
}

TEST(Start, TwoMenuEntriesStartInTheMenu) {
  FixtureDocument doc = Lines(100);
  doc.sections = {1, 50};
  doc.menuEntries = {"First", "Second"};
  {
    ViewerHarness h(doc.BuildBlocks());
    EXPECT_EQ(h.RunWholeViewer().kind, RunOutcome::Kind::kScriptExhausted);
    EXPECT_EQ(h.Row(13), "\u2502" + std::string(36, ' ') + "First" + std::string(37, ' ') + "\u2502") << h.Dump();
    EXPECT_EQ(h.Row(14), "\u2502" + std::string(36, ' ') + "Second" + std::string(36, ' ') + "\u2502");
    EXPECT_NE(h.Row(25).find("Select with arrow keys"), std::string::npos);
  }
  // Leaving the menu with C shows the text from line 1.
  ViewerHarness h(doc.BuildBlocks());
  h.Key('C');
  EXPECT_EQ(h.RunWholeViewer().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_TRUE(h.RowsAre(2, {"Line 1", "Line 2", "Line 3"}));
  EXPECT_NE(h.Row(1).find("\u00a7-First"), std::string::npos) << h.Dump(1, 1);
}

// A line handed over by the run before (a live preview's last build) opens
// the window there, in place of the first page or the menu, no further down
// than End would go: a 25-row screen shows 23 lines, End puts line
// count - 22 on top.
TEST(Start, AHandedOverLineOpensTheWindowThere) {
  struct Case {
    int lines;
    bool menu;
    int openAt;
    int firstLine;
  };
  const Case cases[] = {
      {100, false, 40, 40}, {100, false, 78, 78},  {100, false, 79, 78}, {100, false, 5000, 78},
      {100, false, 1, 1},   {100, false, -3, 1},   {10, false, 5, 1},    {100, true, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines" + (c.menu ? " with a menu" : "") + ", at " +
                 std::to_string(c.openAt));
    FixtureDocument doc = Lines(c.lines);
    if (c.menu) {
      doc.sections = {1, 50};
      doc.menuEntries = {"First", "Second"};
    }
    ViewerHarness h(doc.BuildBlocks());
    ASSERT_EQ(h.scripted.Run([&] { StartViewer(h.viewer, h.menus.menu, h.search.state, c.openAt); }).kind,
              RunOutcome::Kind::kReturned);
    EXPECT_EQ(h.state().firstLine, c.firstLine);
    EXPECT_EQ(h.state().windowTop, c.firstLine - 1);
    EXPECT_EQ(h.Row(2), "Line " + std::to_string(c.firstLine)) << h.Dump();
    EXPECT_EQ(h.Row(25).find("Select with arrow keys"), std::string::npos) << "not the menu";
  }
}

TEST(Start, GraphicsModeIsLeftForColourText) {
  HarnessOptions options;
  options.videoMode = 0x13;
  ViewerHarness h(Lines(100).BuildBlocks(), options);
  h.RunWholeViewer();
  EXPECT_EQ(h.scripted.adapter.modeChanges, std::vector<std::uint8_t>{3});
  EXPECT_EQ(h.Row(2), "Line 1");
}

TEST(Start, AfterQTheScreenIsClearedInTheSavedColours) {
  FixtureDocument doc = Lines(100);
  doc.colourScheme = 10;
  ViewerHarness h(doc.BuildBlocks());
  h.screen.console.SetAttr(0x1E);  // what the shell used
  h.Extended(scan::kPgDn).Key('Q');
  const RunOutcome outcome = h.RunWholeViewer();
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kReturned);
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 25, 0x1E)) << h.Dump();
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(h.Row(y), "") << "row " << y;
  const CursorState cursor = h.screen.console.Cursor();
  EXPECT_FALSE(cursor.hidden());
  EXPECT_EQ(cursor.x, 1);
  EXPECT_EQ(cursor.y, 1);
  EXPECT_EQ(h.screen.console.Attr(), 0x1E);
  EXPECT_TRUE(h.scripted.display.Blinking());
  EXPECT_EQ(h.scripted.display.blinkCalls.back(), true);
}

TEST(Start, RunViewerConnectsTheResize) {
  ViewerHarness h(Lines(100).BuildBlocks());
  h.ExtendedKeys(scan::kDown, 2);
  h.scripted.keys.PushResize(40);
  EXPECT_EQ(h.RunWholeViewer().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(h.Row(2), "Line 3");
  EXPECT_EQ(h.Row(39), "Line 40");
  EXPECT_TRUE(TextAt(h.grid(), 4, 40, "   40  40%")) << h.Dump();
}

}  // namespace
}  // namespace selfdoc
