/*
 * Runs marked programs from the viewer with scripted keys, files and a scripted runner, and checks
 * what reaches the runner and what the screen shows afterwards. Most tests build a Rig round a
 * document with one marker, queue X and the key that a pause or a report will take, and dispatch
 * until the keys run out. The runner's log gives the order of hand over, run, pause and take back,
 * and the rig's counters show whether the swap hooks took part. Name display and the PATH search
 * are also checked without a viewer.
 */
#include "launch/program_launch.h"

#include <optional>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launch/shown_name.h"
#include "launch_rig.h"
#include "platform/path_search.h"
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

// The scripted services are declared before the rig because members are built in that order and
// the rig's constructor takes them. The files and the PATH can be added after the viewer is drawn,
// as no key has been dispatched yet.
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
  // The wait before X is passed over, as nothing has been handed over and runResult is still 0.
  // runResult is looked at too because an overlong command is reported without a hand over. Once
  // rows is filled, later waits leave it alone, so the redrawn viewer does not replace the report.
  r.scripted.keys.onWait = [&] {
    if (!rows.empty() || (r.runner().handOvers.empty() && r.rig.launch.launch.state.runResult == 0)) return;
    for (int y = 10; y <= 13; ++y) rows.push_back(r.rig.Row(y));
    EXPECT_TRUE(RectHasAttr(r.rig.screen.grid, 1, 10, 80, 10, MakeAttr(14, 0)) ||
                RectHasAttr(r.rig.screen.grid, 30, 10, 50, 10, MakeAttr(14, 0)));
  };
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  return rows;
}

// Blanks go on the left only, and the division rounds down: the 31 characters of "tool not found.
// Press any key." get (80 - 31) / 2 = 24. The text must not be over 80 characters, as the unsigned
// subtraction would wrap round.
std::string Centred(const std::string& text) { return std::string((80 - text.size()) / 2, ' ') + text; }

TEST(RunMarkedProgram, AFailedRunIsReportedInWords) {
  struct Case {
    int code;
    std::vector<std::string> rows;
  };
  // Only the lack of memory fills all four rows; the other reports fit on row 10. The plain 40
  // shares its words with kAccessDenied and kBadFormat.
  const std::vector<Case> cases = {
      {run_code::kNotFound, {Centred("tool not found.  Press any key."), "", "", ""}},
      {run_code::kNotEnoughMemory,
       {Centred("Not enough memory to run program."), Centred("Consider increasing the availability of"),
        Centred("either EMS memory or disk space on current drive."), Centred("Press any key.")}},
      {run_code::kAccessDenied, {Centred("Cannot execute tool   Press any key."), "", "", ""}},
      {run_code::kBadFormat, {Centred("Cannot execute tool   Press any key."), "", "", ""}},
      {40, {Centred("Cannot execute tool   Press any key."), "", "", ""}},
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

// The command starts with a blank, so the program name is empty and "tool" becomes its argument.
// The report puts its text after that empty name, hence the leading blank in the expected row.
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
  // The pause comes before the take back, so its line is shown while the viewer does not yet have
  // the terminal again.
  EXPECT_EQ(r.runner().calls, (std::vector<std::string>{"hand over", "run", "pause", "take back"}));
  EXPECT_EQ(r.runner().handOvers, std::vector<std::string>{"Executing tool"});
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
  // The letter after the caret is the byte with bit 0x40 flipped: 0x1B gives [, 0x00 gives @ and
  // 0x7F gives ?. Bytes from 0x80 up pass unchanged. "a\0b" needs its length given, as the string
  // would otherwise end at the zero byte.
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

// The name has no blank, so the control bytes are all part of it. No such program is on the PATH,
// yet the hand over with its line still takes place, and the space answers the report.
TEST(RunMarkedProgram, TheExecutingLineHoldsNoControlByteOfTheMarker) {
  Rig r("[X-P:a\x1B[2Jb\x07]Run");
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  ASSERT_EQ(r.runner().handOvers.size(), 1u);
  const std::string& line = r.runner().handOvers[0];
  // The cast keeps bytes from 0x80 up from being negative where char is signed, which would fail
  // the check.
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
  // The counters only go up, so a sum of 0 means that none of the three hooks was called.
  EXPECT_EQ(r.rig.prepares + r.rig.execs + r.rig.releases, 0);
  EXPECT_EQ(r.runner().runs.size(), 1u);
  EXPECT_FALSE(r.scripted.programs.arena.givenBack);
  EXPECT_EQ(r.scripted.programs.arena.giveBacks, 0);
}

TEST(RunMarkedProgram, ASwappedRunMovesTheDocumentOutAndBringsItBack) {
  Rig r("[X-P:tool]Run the tool");
  r.scripted.programs.expandedMemory.driverPresent = false;  // through the swap file
  // Called in place of the program, so this is the moment to see where the document is. Returning
  // 0 makes the run a success.
  r.runner().onRun = [&r](const RunRecord&) {
    EXPECT_TRUE(r.scripted.programs.arena.givenBack) << "the document is out of memory while the program runs";
    EXPECT_EQ(r.scripted.programs.swapFiles.files.size(), 1u);
    return 0;
  };
  const std::vector<std::string> before = ScreenRows(r.rig.screen.grid);
  r.scripted.keys.PushKey('X');
  // PgDn and Home scroll away and back, so the rows compared below are drawn from the document
  // again and not just left on the screen. -P matters here: a pause would take the PgDn.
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

// Expanded memory and the swap file are both refused. The preparation is tried once and fails, so
// the swapped run is not started and the document stays in its arena.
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

TEST(RunProgram, TheSearchOfAShell) {
  struct Case {
    const char* what;
    std::string marker;
    std::vector<std::string> files;
    std::optional<std::string> path;  // what is run; nothing when nothing runs
  };
  // /usr/bin comes before /bin on the PATH and /bin/tool is always there, so a wrong hit earlier
  // in the search would show. A name with a slash goes to the runner as it is: "sub/tool" is run
  // although no such file was added.
  const std::vector<Case> cases = {
      {"along the PATH, not from the current directory", "[X-P:tool]x", {"/work/tool"}, "/bin/tool"},
      {"a directory of the name is passed over", "[X-P:tool]x", {"/usr/bin/tool/file"}, "/bin/tool"},
      {"the name as written: no other case", "[X-P:TOOL]x", {}, std::nullopt},
      {"no extensions are tried", "[X-P:edit]x", {"/usr/bin/edit.com", "/usr/bin/edit.exe"}, std::nullopt},
      {"a name with a slash as written", "[X-P:./tool]x", {"/work/tool"}, "./tool"},
      {"a name with a slash is never searched", "[X-P:sub/tool]x", {}, "sub/tool"},
      {"only in the current directory: not found", "[X-P:mine]x", {"/work/mine"}, std::nullopt},
      {"nothing found", "[X-P:nothing]x", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    Rig r(c.marker);
    r.scripted.files.AddDirectory("/work");
    r.scripted.files.currentDirectory = "/work";
    for (const std::string& file : c.files) r.scripted.files.AddFile(file, "");
    r.scripted.keys.PushKey('X');
    r.scripted.keys.PushKey(' ');  // a report's key
    r.rig.Dispatch();
    if (!c.path) {
      EXPECT_TRUE(r.runner().runs.empty()) << c.what;
      EXPECT_EQ(r.rig.launch.launch.state.runResult, run_code::kNotFound) << c.what;
      continue;
    }
    ASSERT_EQ(r.runner().runs.size(), 1u) << c.what;
    EXPECT_EQ(r.runner().runs[0].path, *c.path) << c.what;
  }
}

// On a host whose PATH entries may stand in quotes (Windows), a marker's
// program is looked for in a quoted directory too, with the host's extensions.
TEST(RunProgram, AQuotedPathEntryIsSearchedWhereTheHostQuotesThem) {
  Rig r("[X-P:copyin]x");
  const PathRules quoting{.directorySeparators = "/\\",
                          .listSeparator = ';',
                          .drives = true,
                          .quotedEntries = true,
                          .defaultProgramPath = "",
                          .defaultProgramExtensions = ".COM;.EXE"};
  r.scripted.files.paths = quoting;
  // The quoted directory and /bin both hold the program, so the path found shows that the quotes
  // were taken off and the entry was searched in its turn. The marker gives no extension; there is
  // no .COM file, so .EXE fits.
  r.scripted.environment.variables["PATH"] = "/nowhere;\"/program files/x\";/bin";
  r.scripted.files.AddFile("/program files/x/copyin.EXE", "");
  r.scripted.files.AddFile("/bin/copyin.EXE", "");
  r.scripted.keys.PushKey('X');
  r.scripted.keys.PushKey(' ');
  r.rig.Dispatch();
  ASSERT_EQ(r.runner().runs.size(), 1u);
  EXPECT_EQ(r.runner().runs[0].path, "/program files/x/copyin.EXE");
}

TEST(FindProgram, ThePathAlone) {
  struct Case {
    const char* what;
    std::optional<std::string> pathVariable;
    std::string name;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {"in PATH order", "/a:/b", "both", "/a/both"},
      {"an empty entry is not the current directory", ":/b:", "here", std::nullopt},
      {"a lone empty PATH searches nothing", "", "here", std::nullopt},
      {"a later executable wins over an earlier file that is not", "/a:/b", "half", "/b/half"},
      {"a file that is not executable, when it is all there is", "/a", "half", "/a/half"},
      {"no PATH at all: the default directories", std::nullopt, "sh", "/bin/sh"},
      {"a trailing slash on an entry", "/b/", "both", "/b/both"},
      {"an empty name", "/a", "", std::nullopt},
  };
  MemoryFileSystem files;
  files.AddFile("/a/both", "");
  files.AddFile("/b/both", "");
  files.AddFile("/work/here", "");
  files.AddFile("/a/half", "");
  // This file is only a fallback: with "/a:/b" the search goes on to the executable /b/half, and
  // with "/a" alone it settles for /a/half.
  files.files["/a/half"].executable = false;
  files.AddFile("/b/half", "");
  files.AddFile("/bin/sh", "");
  files.currentDirectory = "/work";
  for (const Case& c : cases) {
    EXPECT_EQ(FindOnPath(files, c.name, SearchRule::kProgram, c.pathVariable), c.found) << c.what;
  }
}

TEST(RunMarkedProgram, TheNameIsShownAsWritten) {
  Rig r("[X-P:./Bin/Hello.sh now]Hello");
  r.scripted.keys.PushKey('X');
  r.rig.Dispatch();
  EXPECT_EQ(r.runner().handOvers, std::vector<std::string>{"Executing ./Bin/Hello.sh"});
  ASSERT_EQ(r.runner().runs.size(), 1u);
  EXPECT_EQ(r.runner().runs[0].path, "./Bin/Hello.sh");
}

TEST(RunMarkedProgram, HowTheProgramEndedIsOnThePauseLine) {
  // How the program ended, as plain fields: a ProgramEnding in each case, its
  // string copied out of the cases' list, sets off a false
  // -Wmaybe-uninitialized in g++ 12 at -O3.
  struct Ending {
    int exitStatus = 0;
    int signal = 0;
    const char* signalName = "";
    // When given, this is shown in place of the number: -1073741510 is 0xC000013A read as a signed
    // 32-bit value.
    const char* exitStatusText = "";
    const char* exitStatusName = "";
  };
  struct Case {
    const char* what;
    std::string marker;
    Ending ending;
    std::vector<std::string> pauses;
  };
  // These are 41 characters, which leaves 39 of the 80 columns for the ending. "Ended by signal 11
  // (Segmentation fault)" is 16 + 2 + 2 + 18 + 1 = 39 and just fits; with one letter more the part
  // in brackets is dropped and the number stays.
  const std::string back = " - press any key to return to text viewer";
  const std::string longName(40, 'n');
  const std::vector<Case> cases = {
      {"success keeps the plain line", "[X:tool]x", {}, {"Press any key to return to text viewer"}},
      {"success under -P does not pause", "[X-P:tool]x", {}, {}},
      {"an exit status", "[X:tool]x", {3, 0, ""}, {"Exit status 3" + back}},
      {"a failure pauses under -P too", "[X-P:tool]x", {1, 0, ""}, {"Exit status 1" + back}},
      {"a signal with its name", "[X:tool]x", {0, 9, "Killed"}, {"Ended by signal 9 (Killed)" + back}},
      {"a name too long for the line is left out", "[X-P:tool]x", {0, 40, longName.c_str()},
       {"Ended by signal 40" + back}},
      // These two fill the 80 columns exactly; a character more and the name
      // is left out.
      {"signal 11 fills the line", "[X:tool]x", {0, 11, "Segmentation fault"},
       {"Ended by signal 11 (Segmentation fault)" + back}},
      {"signal 4 fills the line", "[X:tool]x", {0, 4, "Illegal instruction"},
       {"Ended by signal 4 (Illegal instruction)" + back}},
      {"a name one column too long", "[X:tool]x", {0, 11, "Segmentation faults"}, {"Ended by signal 11" + back}},
      {"a status in the host's writing, with its name", "[X:tool]x", {-1073741510, 0, "", "0xC000013A", "Ctrl+C"},
       {"Exit status 0xC000013A (Ctrl+C)" + back}},
      {"a status name too long for the line is left out", "[X:tool]x",
       {-1073741819, 0, "", "0xC0000005", longName.c_str()}, {"Exit status 0xC0000005" + back}},
  };
  for (const Case& c : cases) {
    Rig r(c.marker);
    r.runner().ending = {c.ending.exitStatus, c.ending.signal, c.ending.signalName, c.ending.exitStatusText,
                         c.ending.exitStatusName};
    r.scripted.keys.PushKey('X');
    if (!c.pauses.empty()) r.scripted.keys.PushKey(' ');
    r.rig.Dispatch();
    EXPECT_EQ(r.runner().pauses, c.pauses) << c.what;
    EXPECT_EQ(r.rig.Row(2), "Programs") << c.what << ": the viewer drawn again";
  }
}

TEST(RunMarkedProgram, AReportForALongNameKeepsItsLastWords) {
  const std::string directory = "/a/rather/long/directory/of/programs/that/goes/on";
  struct Case {
    const char* what;
    int code;
    std::string name;
    std::string row;
  };
  // This name is 65 characters. " not found.  Press any key." takes 27 and the dots 3, which
  // leaves 50 for its end; "Cannot execute " and "   Press any key." take 15 + 17, which leaves
  // 45. Either row is then 80 wide and needs no centring.
  const std::string missing = directory + "/missing-program";
  const std::vector<Case> cases = {
      {"not found", run_code::kNotFound, missing,
       "..." + missing.substr(missing.size() - 50) + " not found.  Press any key."},
      {"cannot execute", run_code::kAccessDenied, missing,
       "Cannot execute ..." + missing.substr(missing.size() - 45) + "   Press any key."},
      {"a name that fits stays whole", run_code::kNotFound, "/short/missing",
       Centred("/short/missing not found.  Press any key.")},
  };
  for (const Case& c : cases) {
    Rig r("[X-P:" + c.name + "]x");
    r.runner().result = c.code;
    const std::vector<std::string> rows = ReportRows(r);
    ASSERT_FALSE(rows.empty()) << c.what;
    EXPECT_EQ(rows[0], c.row) << c.what;
    EXPECT_LE(rows[0].size(), 80u) << c.what;
  }
}

// "tool " and 80 more characters make 85. The whole command is turned down, not shortened, and
// before any hand over, so runResult alone tells ReportRows that the report is up.
TEST(RunMarkedProgram, ACommandLongerThanTheViewerRunsIsNotRunCut) {
  Rig r("[X:tool " + std::string(80, 'a') + "]x");
  const std::vector<std::string> rows = ReportRows(r);
  EXPECT_TRUE(r.runner().runs.empty());
  EXPECT_TRUE(r.runner().handOvers.empty()) << "the terminal stays the viewer's";
  EXPECT_EQ(r.rig.launch.launch.state.runResult, kCommandTooLong);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], Centred("The command is longer than 80 characters and is not run."));
  EXPECT_EQ(rows[1], Centred("Press any key."));
  EXPECT_EQ(r.rig.Row(2), "Programs");
}

}  // namespace
}  // namespace selfdoc
