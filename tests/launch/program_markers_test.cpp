/*
 * Checks how the X key finds the markers in the window and lets the reader choose one. With
 * several, the prompt takes the bottom row and one marker's row is highlighted until Enter or X
 * runs it or Esc leaves; a single marker runs at once, and with none nothing runs. A HighlightLog
 * hooked into the scripted keys notes at each wait which line is highlighted and what the bottom
 * row reads, so one dispatch checks a whole series of keys. Other tests settle which stored lines
 * count as markers at all.
 */
#include "launch/program_markers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launch_rig.h"
#include "platform/key_codes.h"
#include "screen/video.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using testing::LaunchRig;

constexpr TextAttr kHighlight = MakeAttr(0, 3);

// Short lines around markers at lines 2, 4 and 6; the window (23 rows) runs
// past the last line.
FixtureDocument ThreeMarkers() {
  FixtureDocument doc;
  for (const char* line : {"Intro", "[X:one]Run one", "between", "[X:two a b]Run two", "text", "[X:three]Run three",
                           "end"}) {
    doc.AddLine(line);
  }
  return doc;
}

// The line numbers highlighted at each wait for a key (0 when none is).
struct HighlightLog {
  // The hook keeps pointers to this object and to the rig, so both must stay in place and alive
  // while keys are dispatched.
  explicit HighlightLog(LaunchRig& rig, ScriptedKeys& keys) {
    keys.onWait = [this, &rig] {
      int line = 0;
      for (int y = 2; y < rig.viewer.state().screenRows; ++y) {
        if (RectHasAttr(rig.screen.grid, 1, y, ScreenGrid::kColumns, y, kHighlight)) line = y - 1 + rig.viewer.state().windowTop;
      }
      lines.push_back(line);
      statusRows.push_back(RowText(rig.screen.grid, rig.viewer.state().screenRows, 1, ScreenGrid::kColumns, true));
    };
  }
  std::vector<int> lines;
  std::vector<std::string> statusRows;
};

struct Rig {
  // The markers' programs lie on the PATH.
  explicit Rig(const FixtureDocument& doc) : rig(scripted, scripted.services(), doc) {
    scripted.environment.variables["PATH"] = "/bin";
    for (const char* name : {"one", "two", "three", "tool", "inside"}) scripted.files.AddFile(std::string("/bin/") + name, "");
  }
  ScriptedServices scripted;
  LaunchRig rig;
};

TEST(SelectProgram, SeveralMarkersFirstHighlightedWrappingBothWaysOverTheLinesBetween) {
  Rig r(ThreeMarkers());
  HighlightLog log(r.rig, r.scripted.keys);
  ScriptedKeys& keys = r.scripted.keys;
  keys.PushKey('x');
  for (int i = 0; i < 3; ++i) keys.PushExtended(scan::kDown);
  keys.PushExtended(scan::kUp);
  keys.PushExtended(scan::kRight);
  keys.PushExtended(scan::kLeft);
  keys.PushExtended(scan::kF1);  // does nothing
  keys.PushKey('a');             // nor does this
  keys.PushEsc();
  r.rig.Dispatch();
  // Waits: X, then after each of the eight keys; the wait after Esc is the key loop's.
  EXPECT_EQ(log.lines, (std::vector<int>{0, 2, 4, 6, 2, 6, 2, 6, 6, 6, 0}));
  EXPECT_EQ(log.statusRows[1], std::string(ProgramMarkers::kPrompt));
  EXPECT_TRUE(RectHasAttr(r.rig.screen.grid, 1, 25, 80, 25, r.rig.viewer.state().statusAttr)) << "status line back";
  EXPECT_TRUE(r.scripted.programs.runner.runs.empty());
}

// A resize while the reader chooses draws the prompt on the new bottom row and
// the highlight on the marker chosen so far; the choice goes on from there.
TEST(SelectProgram, AResizeKeepsThePromptAndTheHighlight) {
  Rig r(ThreeMarkers());
  r.scripted.files.AddFile("/two", "");
  r.rig.screen.keyboard.SetResizeHandler([&r] { r.rig.viewer.Resized(); });
  HighlightLog log(r.rig, r.scripted.keys);
  ScriptedKeys& keys = r.scripted.keys;
  keys.PushKey('x');
  keys.PushExtended(scan::kDown);
  keys.PushResize(30);
  keys.PushResize(14);
  keys.PushEsc();
  r.rig.Dispatch();
  // Waits: X, then after Down, each resize and Esc (the key loop's).
  ASSERT_EQ(log.lines, (std::vector<int>{0, 2, 4, 4, 4, 0}));
  EXPECT_EQ(log.statusRows[3], std::string(ProgramMarkers::kPrompt)) << "on row 30";
  EXPECT_EQ(log.statusRows[4], std::string(ProgramMarkers::kPrompt)) << "on row 14";
  EXPECT_EQ(r.rig.viewer.state().screenRows, 14);
  EXPECT_TRUE(r.scripted.programs.runner.runs.empty());
}

// Shrunk to a window without its markers, the choice highlights nothing and
// the arrows and Enter do nothing; grown back, it goes on where it was.
TEST(SelectProgram, AWindowShrunkPastTheMarkersLeavesOnlyEsc) {
  FixtureDocument doc;
  doc.AddLines(14);
  doc.AddLine("[X:one]Run one");
  doc.AddLines(4);
  doc.AddLine("[X:two]Run two");
  doc.AddLines(10);
  Rig r(doc);
  r.rig.screen.keyboard.SetResizeHandler([&r] { r.rig.viewer.Resized(); });
  HighlightLog log(r.rig, r.scripted.keys);
  ScriptedKeys& keys = r.scripted.keys;
  keys.PushKey('x');
  keys.PushExtended(scan::kDown);  // line 20
  keys.PushResize(12);             // lines 1 to 10
  keys.PushExtended(scan::kDown);
  keys.PushKey(key::kEnter);
  keys.PushResize(25);
  keys.PushKey(key::kEnter);
  keys.PushKey(' ');  // the pause after the program
  r.rig.Dispatch();
  // Only the first seven waits are compared, as more follow the last Enter. The size is asserted
  // first because the range below would otherwise run past the end.
  ASSERT_GE(log.lines.size(), 7u);
  EXPECT_EQ(std::vector<int>(log.lines.begin(), log.lines.begin() + 7), (std::vector<int>{0, 15, 20, 0, 0, 0, 20}));
  EXPECT_EQ(log.statusRows[3], std::string(ProgramMarkers::kPrompt)) << "on row 12";
  ASSERT_EQ(r.scripted.programs.runner.runs.size(), 1u);
  EXPECT_EQ(r.scripted.programs.runner.runs[0].path, "/bin/two");
}

TEST(SelectProgram, EnterOrXRunsTheHighlightedMarker) {
  for (const std::uint8_t run : {std::uint8_t{key::kEnter}, std::uint8_t{'x'}}) {
    Rig r(ThreeMarkers());
    r.scripted.files.AddFile("/two", "");
    ScriptedKeys& keys = r.scripted.keys;
    keys.PushKey('X');
    keys.PushExtended(scan::kDown);
    keys.PushKey(run);
    keys.PushKey(' ');  // the pause after the program
    r.rig.Dispatch();
    ASSERT_EQ(r.scripted.programs.runner.runs.size(), 1u);
    EXPECT_EQ(r.scripted.programs.runner.runs[0].path, "/bin/two");
    EXPECT_EQ(r.scripted.programs.runner.runs[0].arguments, (std::vector<std::string>{"a", "b"}));
    // selection() still gives the line of the marker that ran, so the choice can be read after the
    // run.
    EXPECT_EQ(r.rig.viewer.decoder().FetchLine(r.rig.launch.markers.selection(), true).view(), "[X:two a b]Run two");
  }
}

TEST(SelectProgram, OneMarkerRunsAtOnceWithoutThePrompt) {
  FixtureDocument doc;
  doc.AddLines(3);
  doc.AddLine("[X:tool]Run the tool");
  Rig r(doc);
  HighlightLog log(r.rig, r.scripted.keys);
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');  // the pause
  r.rig.Dispatch();
  ASSERT_EQ(r.scripted.programs.runner.runs.size(), 1u);
  EXPECT_EQ(r.scripted.programs.runner.handOvers, std::vector<std::string>{"Executing tool"});
  for (const std::string& status : log.statusRows) EXPECT_NE(status, std::string(ProgramMarkers::kPrompt));
}

TEST(SelectProgram, NoMarkerInTheWindowOnlyRedraws) {
  FixtureDocument doc;
  doc.AddLine("[X:above]above the window");
  doc.AddLines(30);
  doc.AddLine("[X:below]below the window");
  Rig r(doc);
  r.scripted.keys.PushExtended(scan::kDown);
  r.rig.Dispatch();
  const std::vector<std::string> before = ScreenRows(r.rig.screen.grid);
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_TRUE(r.scripted.programs.runner.runs.empty());
  EXPECT_TRUE(r.scripted.programs.runner.handOvers.empty());
  EXPECT_EQ(ScreenRows(r.rig.screen.grid), before);
}

TEST(SelectProgram, AMarkerOutsideTheWindowIsNotOffered) {
  FixtureDocument doc;
  doc.AddLine("[X:above]above");
  doc.AddLines(30);
  doc.AddLine("[X:inside]inside");
  doc.AddLines(30);
  doc.AddLine("[X:below]below");
  Rig r(doc);
  for (int i = 0; i < 20; ++i) r.scripted.keys.PushExtended(scan::kDown);  // lines 21..43
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  ASSERT_EQ(r.scripted.programs.runner.runs.size(), 1u) << "one marker in the window: run at once";
  EXPECT_EQ(r.scripted.programs.runner.handOvers, std::vector<std::string>{"Executing inside"});
}

TEST(IsMarkerLine, OnlyTextThatBeginsWithCapitalX) {
  FixtureDocument doc;
  doc.AddLine("[X:tool]yes");                               // 1
  doc.AddLine("[x:tool]small x");                           // 2
  doc.AddLine(fixtures::kEmphasis1 + "[X:tool]control");    // 3
  doc.AddLine(" [X:tool]blank first");                      // 4
  doc.AddLine(fixtures::PictureCharLine({{'[', 1}, {'X', 1}}));  // 5
  doc.AddLine("[X");                                        // 6
  Rig r(doc);
  const ProgramMarkers& markers = r.rig.launch.markers;
  // A bare "[X" counts, while a control code or a blank in front does not, nor do picture
  // characters that look the same. Lines are numbered from 1, so n - 1 picks the entry, and
  // numbers outside the document give false.
  const std::vector<bool> expected{true, false, false, false, false, true};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(markers.IsMarkerLine(n), expected[static_cast<std::size_t>(n - 1)]) << n;
  EXPECT_FALSE(markers.IsMarkerLine(7));  // past the end
  EXPECT_FALSE(markers.IsMarkerLine(0));
}

TEST(IsMarkerLine, ByTheStoredBytesAsTheScreenHidesTheMarker) {
  FixtureDocument doc;
  doc.packed = true;
  doc.dictionary[127] = "[X:to";
  doc.AddLine(fixtures::Code(127) + "ol]decoded only");          // 1: "[X" from an entry
  doc.AddLine(fixtures::kLiteralMarker + "[X:tool]literal");     // 2: behind the literal marker
  doc.AddLine("[X:tool]plain");                                   // 3
  Rig r(doc);
  const ProgramMarkers& markers = r.rig.launch.markers;
  EXPECT_FALSE(markers.IsMarkerLine(1));
  EXPECT_TRUE(markers.IsMarkerLine(2));
  EXPECT_TRUE(markers.IsMarkerLine(3));
}

TEST(SelectProgram, ALineThatIsAMarkerOnlyOnceDecodedIsTextAndRunsNothing) {
  FixtureDocument doc;
  doc.packed = true;
  doc.dictionary[127] = "[X:to";
  doc.AddLine("Intro");
  doc.AddLine(fixtures::Code(127) + "ol]Shown as it reads");
  doc.AddLines(5);
  Rig r(doc);
  EXPECT_EQ(r.rig.Row(3), "[X:tool]Shown as it reads") << "drawn as text, the opening included";
  // No key is queued for a pause or a report, as X must find no marker here.
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_TRUE(r.scripted.programs.runner.runs.empty());
  EXPECT_TRUE(r.scripted.programs.runner.handOvers.empty());
}

TEST(SelectProgram, TheHighlightCoversTheWholeRowWithAColumnOffset) {
  Rig r(ThreeMarkers());
  HighlightLog log(r.rig, r.scripted.keys);
  // In the key loop Right scrolls the columns; it moves the choice only while the prompt is up.
  // The ten Rights account for waits 0 to 10, so entry 11 of the log is the wait after X.
  for (int i = 0; i < 10; ++i) r.scripted.keys.PushExtended(scan::kRight);
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushEsc();
  r.rig.Dispatch();
  EXPECT_EQ(r.rig.viewer.state().columnOffset, 10);
  ASSERT_GE(log.lines.size(), 12u);
  EXPECT_EQ(log.lines[11], 2) << "the whole of row 3 in the highlight";
}

}  // namespace
}  // namespace selfdoc
