#include "launch/program_launch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launch/shown_name.h"
#include "launch_rig.h"
#include "platform/program_runner.h"
#include "screen/video.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using testing::LaunchRig;

FixtureDocument OneMarker(const std::string& marker) {
  FixtureDocument doc;
  doc.AddLine("Programs");
  doc.AddLine(marker);
  doc.AddLines(40);
  return doc;
}

struct Rig {
  explicit Rig(const std::string& marker) : rig(scripted, scripted.services(), OneMarker(marker)) {
    scripted.files.AddDirectory("/tmp");
    scripted.files.AddFile("/bin/tool", "");
    scripted.environment.variables["PATH"] = "/usr/bin:/bin";
  }
  ScriptedServices scripted;
  LaunchRig rig;
  ScriptedProgramRunner& runner() { return scripted.programs.runner; }
};

// Rows 10 to 13 as the reader sees them while the report waits for a key.
std::vector<std::string> ReportRows(Rig& r) {
  std::vector<std::string> rows;
  r.scripted.keys.onWait = [&] {
    if (!rows.empty() || r.runner().handOvers.empty()) return;
    for (int y = 10; y <= 13; ++y) rows.push_back(r.rig.Row(y));
    EXPECT_TRUE(RectHasAttr(r.rig.screen.grid, 1, 10, 80, 10, MakeAttr(14, 0)) ||
                RectHasAttr(r.rig.screen.grid, 30, 10, 50, 10, MakeAttr(14, 0)));
  };
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  return rows;
}

std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

TEST(RunMarkedProgram, AFailedRunIsReportedInWords) {
  struct Case {
    int code;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {run_code::kNotFound, {Centred("TOOL not found.  Press any key."), "", "", ""}},
      {run_code::kNotEnoughMemory,
       {Centred("Not enough memory to run program."), Centred("Consider increasing the availability of"),
        Centred("either EMS memory or disk space on current drive."), Centred("Press any key.")}},
      {run_code::kAccessDenied, {Centred("Cannot execute TOOL   Press any key."), "", "", ""}},
      {run_code::kBadFormat, {Centred("Cannot execute TOOL   Press any key."), "", "", ""}},
      {40, {Centred("Cannot execute TOOL   Press any key."), "", "", ""}},
  };
  for (const Case& c : cases) {
    Rig r("[X-S:tool]Run the tool");
    r.runner().result = c.code;
    EXPECT_EQ(ReportRows(r), c.rows) << c.code;
    EXPECT_EQ(r.rig.launch.launch.state.runResult, c.code);
    EXPECT_TRUE(r.runner().pauses.empty()) << "no pause after a failed run";
    EXPECT_EQ(r.runner().calls, (std::vector<std::string>{"hand over", "run", "take back"}));
    EXPECT_EQ(r.rig.Row(2), "Programs") << "the viewer drawn again";
  }
}

TEST(RunMarkedProgram, ABlankAfterTheColonRunsNothingAndReportsAnEmptyName) {
  Rig r("[X: tool]Run");
  EXPECT_EQ(ReportRows(r), (std::vector<std::string>{Centred(" not found.  Press any key."), "", "", ""}));
  EXPECT_TRUE(r.runner().runs.empty());
  EXPECT_EQ(r.rig.launch.launch.state.runResult, run_code::kNotFound);
  EXPECT_EQ(r.rig.Row(2), "Programs");
}

TEST(RunMarkedProgram, ARunThatWorkedPausesAndTheViewerComesBackAsItWas) {
  Rig r("[X:tool one  two]Run the tool");
  const std::vector<std::string> before = ScreenRows(r.rig.screen.grid);
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  EXPECT_EQ(r.runner().calls, (std::vector<std::string>{"hand over", "run", "pause", "take back"}));
  EXPECT_EQ(r.runner().handOvers, std::vector<std::string>{"Executing TOOL"});
  ASSERT_EQ(r.runner().runs.size(), 1u);
  EXPECT_EQ(r.runner().runs[0].path, "/bin/tool");
  EXPECT_EQ(r.runner().runs[0].arguments, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(r.runner().pauses, std::vector<std::string>{"Press any key to return to text viewer"});
  EXPECT_EQ(r.runner().pauseAttrs, std::vector<TextAttr>{MakeAttr(14, 0)});
  EXPECT_EQ(ScreenRows(r.rig.screen.grid), before);
  EXPECT_EQ(r.scripted.keys.Pending(), 0u) << "the pause took its key";
}

TEST(ShownProgramName, ControlBytesAreShownAsCaretLetters) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"ls", "ls"},
      {std::string("a\x1B[2Jb"), "a^[[2Jb"},
      {std::string("\x07\x08\x09\x0A\x0D", 5), "^G^H^I^J^M"},
      {std::string("a\0b", 3), "a^@b"},
      {"x\x7Fy", "x^?y"},
      {"\x82\x9B\xFF", "\x82\x9B\xFF"},  // code page 437 letters, which the screen shows as glyphs
  };
  for (const Case& c : cases) EXPECT_EQ(ShownProgramName(c.name), c.shown) << c.shown;
}

TEST(RunMarkedProgram, TheExecutingLineHoldsNoControlByteOfTheMarker) {
  Rig r("[X-P:a\x1B[2Jb\x07]Run");
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  ASSERT_EQ(r.runner().handOvers.size(), 1u);
  const std::string& line = r.runner().handOvers[0];
  for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << line;
  EXPECT_NE(line.find("^[[2J"), std::string::npos) << line;
  EXPECT_NE(line.find("^G"), std::string::npos) << line;
}

TEST(RunMarkedProgram, DashPReturnsStraightAfterTheProgram) {
  Rig r("[X-P:tool]Run the tool");
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_EQ(r.runner().calls, (std::vector<std::string>{"hand over", "run", "take back"}));
  EXPECT_TRUE(r.rig.launch.launch.state.noPauseAfterRun);
}

TEST(RunMarkedProgram, DashSNeverCallsTheSwapHooks) {
  Rig r("[X-s-p:tool]Run the tool");
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_EQ(r.rig.prepares + r.rig.execs + r.rig.releases, 0);
  EXPECT_EQ(r.runner().runs.size(), 1u);
  EXPECT_FALSE(r.scripted.programs.arena.givenBack);
  EXPECT_EQ(r.scripted.programs.arena.giveBacks, 0);
}

TEST(RunMarkedProgram, ASwappedRunMovesTheDocumentOutAndBringsItBack) {
  Rig r("[X-P:tool]Run the tool");
  r.scripted.programs.expandedMemory.driverPresent = false;  // through the swap file
  r.runner().onRun = [&r](const RunRecord&) {
    EXPECT_TRUE(r.scripted.programs.arena.givenBack) << "the document is out of memory while the program runs";
    EXPECT_EQ(r.scripted.programs.swapFiles.files.size(), 1u);
    return 0;
  };
  const std::vector<std::string> before = ScreenRows(r.rig.screen.grid);
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushExtended(scan::kPgDn);
  r.scripted.keys.PushExtended(scan::kHome);
  r.rig.Dispatch();
  EXPECT_EQ(r.rig.prepares, 1);
  EXPECT_EQ(r.rig.execs, 1);
  EXPECT_EQ(r.rig.releases, 1);
  EXPECT_EQ(r.rig.swapPath, "/tmp/qzswap1.$$$");
  EXPECT_TRUE(r.scripted.programs.swapFiles.files.empty()) << "removed after the run";
  EXPECT_EQ(ScreenRows(r.rig.screen.grid), before) << "the text reads as it did, from the image brought back";
}

TEST(RunMarkedProgram, NoSwapAreaRunsTheProgramBesideTheViewer) {
  Rig r("[X-P:tool]Run the tool");
  r.scripted.programs.expandedMemory.driverPresent = false;
  r.scripted.programs.swapFiles.refuseCreate = true;
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_EQ(r.rig.prepares, 1);
  EXPECT_EQ(r.rig.execs, 0);
  EXPECT_EQ(r.runner().runs.size(), 1u);
  EXPECT_EQ(r.scripted.programs.arena.giveBacks, 0);
}

TEST(RunProgram, TheSearchOrder) {
  struct Case {
    const char* what;
    std::string marker;
    std::vector<std::string> files;
    std::string path;  // what is run; the name as written when nothing is found
  };
  const std::vector<Case> cases = {
      {"as written in the current directory, even a directory", "[X-P:work]x", {"/work/work/file"}, "work"},
      {"along the PATH", "[X-P:tool]x", {}, "/bin/tool"},
      {"in small letters", "[X-P:TOOL]x", {}, "/bin/tool"},
      {"with .com", "[X-P:edit]x", {"/usr/bin/edit.com", "/usr/bin/edit.exe"}, "/usr/bin/edit.com"},
      {"with .exe", "[X-P:edit]x", {"/usr/bin/edit.exe"}, "/usr/bin/edit.exe"},
      {"a name with a dot gets no extension", "[X-P:edit.x]x", {"/usr/bin/edit.x.com"}, "edit.x"},
      {"nothing found", "[X-P:nothing]x", {}, "nothing"},
  };
  for (const Case& c : cases) {
    Rig r(c.marker);
    r.scripted.files.AddDirectory("/work");
    r.scripted.files.currentDirectory = "/work";
    for (const std::string& file : c.files) r.scripted.files.AddFile(file, "");
    r.scripted.keys.PushKey('X');
    r.rig.Dispatch();
    ASSERT_EQ(r.runner().runs.size(), 1u) << c.what;
    EXPECT_EQ(r.runner().runs[0].path, c.path) << c.what;
  }
}

TEST(RunProgram, NotFoundIsReplacedByTheRunsOwnResult) {
  Rig r("[X-P:nothing]x");
  r.runner().result = run_code::kRan;
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_EQ(r.rig.launch.launch.state.runResult, run_code::kRan);
}

}  // namespace
}  // namespace selfdoc
