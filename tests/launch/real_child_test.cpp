// The launch with real children on this host: the program found along the
// PATH and started with fork and exec, its output on the terminal's standard
// output, the viewer's document swapped out to the host's expanded memory or
// swap file and brought back.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launch/shown_name.h"
#include "launch_rig.h"
#include "platform/host/posix_expanded_memory.h"
#include "platform/host/posix_files.h"
#include "platform/host/posix_memory_arena.h"
#include "platform/host/posix_program_runner.h"
#include "platform/host/posix_swap_files.h"
#include "platform/pipe_terminal.h"
#include "platform/scoped_state.h"
#include "platform/program_runner.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using testing::LaunchRig;
using testing::PipeTerminal;
using testing::TempDir;

// Standard output goes to a file while it lives, as a child's output goes to
// the terminal.
class CapturedOutput {
 public:
  // The redirection is made on the descriptor rather than on the stdio stream, because a child
  // started with fork and exec inherits descriptor 1. What stdio has buffered so far is flushed
  // first, or it would land in the file.
  explicit CapturedOutput(const std::string& path) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    // O_TRUNC empties the file for each capture, so a test that runs several programs in turn
    // reads the output of the last one alone.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    // Descriptor 1 now refers to the same open file, so this second descriptor is no longer
    // needed.
    close(fd);
  }
  ~CapturedOutput() {
    // Text printed during the capture may still be in the stdio buffer. It has to go out before
    // descriptor 1 is switched back, or it would appear on the real standard output.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

 private:
  // A duplicate of the standard output as it was before the capture, owned by this object; the
  // destructor puts it back and closes it.
  int saved_ = -1;
};

// The mode is set with chmod after the write, so the umask has no part in it and the execute bits
// are as the test gives them.
void WriteProgram(const std::string& path, const std::string& text, mode_t mode) {
  testing::WriteBytes(path, text);
  chmod(path.c_str(), mode);
}

// Members are built in the order they are declared: the terminal before the runner that uses its
// session, and the services before the rig that is made from them. They go in reverse, so the rig
// ends while its services still live. Keys come from two places: scripted.keys feeds the viewer,
// while terminal.Type feeds the runner's pause after a program.
class RealChild : public ::testing::Test {
 protected:
  // The PATH holds this one directory, so no program of the host can be found by a bare name; the
  // scripts reach their shell by its full path. TMPDIR directs the swap file to a directory of the
  // test's own.
  RealChild() {
    WriteProgram(bin / "greet", "#!/bin/sh\necho \"hello $1\"\n", 0755);
    WriteProgram(bin / "noexec", "#!/bin/sh\necho never\n", 0644);
    // The execute bits let this file past the permission check, so that starting it fails on its
    // contents and gives kBadFormat rather than kAccessDenied.
    WriteProgram(bin / "garbage", "\x01\x02\x03 not a program\n", 0755);
    scripted.environment.variables["PATH"] = bin.path();
    scripted.environment.variables["TMPDIR"] = swapDirectory.path();
  }

  // Runs the marker line's program with X, standard output captured.
  std::string Run(const std::string& marker) {
    FixtureDocument doc;
    doc.AddLine("Programs");
    doc.AddLine(marker);
    doc.AddLines(30);
    return RunIn(doc.Build());
  }
  // The same for the marker on line 2 of document.
  std::string RunIn(Document document) {
    // Each call makes a new rig and drops the one before, so runResult() and the rig's counters
    // speak of the latest run only.
    rig = std::make_unique<LaunchRig>(scripted, services, std::move(document));
    // The rows are taken before any key is handled; tests compare them with the screen after the
    // run to see that the document came back.
    before = ScreenRows(rig->screen.grid);
    scripted.keys.PushKey('X');
    scripted.keys.PushKey('Z');  // for a report, if there is one; no command otherwise
    {
      // The block ends the capture before the file is read: by then the buffer is flushed, and a
      // failing check prints to the real standard output again.
      const CapturedOutput captured(output);
      rig->Dispatch();
    }
    return testing::ReadBytes(output);
  }
  // Needs an earlier Run or RunIn, since rig is null until then.
  int runResult() const { return rig->launch.launch.state.runResult; }
  // The zero timeout makes poll return at once, and poll takes nothing from the input. A result of
  // 1 means a key typed at the terminal is still waiting there.
  bool KeyLeftUnread() {
    pollfd in{terminal.session->inputFd(), POLLIN, 0};
    return poll(&in, 1, 0) == 1;
  }

  TempDir bin;
  TempDir swapDirectory;
  std::string output = bin / "output";
  ScriptedServices scripted;
  PipeTerminal terminal{"xterm-256color"};
  PosixFileSystem files;
  PosixProgramRunner runner{*terminal.session};
  PosixExpandedMemory expandedMemory;
  PosixSwapFiles swapFiles;
  PosixMemoryArena arena;
  ProgramServices programs{runner, expandedMemory, swapFiles, arena};
  // The file system and the program services are the host's own; display, keys, clock, environment
  // and the rest stay scripted, so the tests can drive the viewer and look at its screen.
  Services services{scripted.display, scripted.keys, scripted.clock, files, scripted.environment, scripted.exits,
                    scripted.process, scripted.shell, scripted.printer, programs, scripted.bookmarks};
  // Null before the first run, which the onWait hooks below have to check for.
  std::unique_ptr<LaunchRig> rig;
  std::vector<std::string> before;
};

TEST_F(RealChild, AProgramOnThePathRunsSwappedOutAndItsOutputIsSeen) {
  // The key has to be waiting before Run is called, because the pause reads it inside the dispatch
  // and Run returns only after that.
  terminal.Type(" ");  // the pause after the program
  EXPECT_EQ(Run("[X:greet world]Greet"), "hello world\n");
  EXPECT_EQ(runResult(), run_code::kRan);
  EXPECT_EQ(rig->execs, 1) << "swapped out to expanded memory";
  EXPECT_FALSE(rig->unit->emsInUse) << "and released";
  EXPECT_EQ(ScreenRows(rig->screen.grid), before) << "the document back byte for byte";
  EXPECT_FALSE(KeyLeftUnread()) << "the pause took the key";
}

TEST_F(RealChild, ThroughTheSwapFileWhenThereIsNoExpandedMemory) {
  PosixExpandedMemory none(0);  // every allocation refused
  ProgramServices fileOnly{runner, none, swapFiles, arena};
  // The services are put together again because the program services are a part of them; all the
  // others are shared with the fixture.
  Services viaFile{scripted.display, scripted.keys, scripted.clock, files, scripted.environment, scripted.exits,
                   scripted.process, scripted.shell, scripted.printer, fileOnly, scripted.bookmarks};
  FixtureDocument doc;
  // With -P and a program that ends with status 0 there is no pause, so this test types no key.
  doc.AddLine("[X-P:greet file]Greet");
  doc.AddLines(30);
  LaunchRig fileRig(scripted, viaFile, doc);
  const std::vector<std::string> shown = ScreenRows(fileRig.screen.grid);
  scripted.keys.PushKey('X');
  {
    const CapturedOutput captured(output);
    fileRig.Dispatch();
  }
  EXPECT_EQ(testing::ReadBytes(output), "hello file\n");
  // The swap directory starts empty, so the first name, with digit 1, is free.
  EXPECT_EQ(fileRig.swapPath, swapDirectory / "qzswap1.$$$");
  EXPECT_EQ(fileRig.execs, 1);
  EXPECT_FALSE(std::filesystem::exists(fileRig.swapPath)) << "removed after the run";
  EXPECT_EQ(ScreenRows(fileRig.screen.grid), shown);
}

TEST_F(RealChild, DashPReturnsAtOnce) {
  // Run must leave this key alone. HowTheProgramEndedIsTold has the other side: after a nonzero
  // status or a signal the pause comes even with -P.
  terminal.Type("Z");
  EXPECT_EQ(Run("[X-P:greet p]Greet"), "hello p\n");
  EXPECT_TRUE(KeyLeftUnread()) << "no pause read the key";
}

TEST_F(RealChild, DashSNeverCallsTheSwapHooks) {
  terminal.Type(" ");
  EXPECT_EQ(Run("[X-S:greet s]Greet"), "hello s\n");
  // The counters are never negative, so a sum of 0 means that none of the three hooks was called.
  EXPECT_EQ(rig->prepares + rig->execs + rig->releases, 0);
}

TEST_F(RealChild, FailuresAreReportedInWords) {
  struct Case {
    const char* marker;
    int code;
    const char* report;
  };
  // One case for each step that can fail: the search along the PATH, the permission to execute,
  // and the format of the file.
  for (const Case c : {Case{"[X:nosuch]x", run_code::kNotFound, "nosuch not found.  Press any key."},
                       Case{"[X:noexec]x", run_code::kAccessDenied, "Cannot execute noexec   Press any key."},
                       Case{"[X:garbage]x", run_code::kBadFormat, "Cannot execute garbage   Press any key."}}) {
    std::string row10;
    // The report is on the screen only while the viewer waits for a key, and the document is back
    // by the time Run returns. The row is therefore copied from inside the wait.
    scripted.keys.onWait = [&] {
      // Waits before the program was tried are passed over: rig may still be null, and both the
      // count and the result are 0. Once row10 is filled, later waits leave it alone.
      if (row10.empty() && rig && rig->execs + static_cast<int>(rig->launch.launch.state.runResult) > 0) {
        row10 = rig->Row(10);
      }
    };
    EXPECT_EQ(Run(c.marker), "") << c.marker;
    EXPECT_EQ(runResult(), c.code) << c.marker;
    EXPECT_NE(row10.find(c.report), std::string::npos) << c.marker << ": " << row10;
    EXPECT_EQ(ScreenRows(rig->screen.grid), before) << c.marker;
  }
}

TEST_F(RealChild, TheProgramIsFoundAsAShellFindsIt) {
  // The reader's current directory holds programs named as ones on the PATH.
  TempDir here;
  WriteProgram(here / "greet", "#!/bin/sh\necho \"local $1\"\n", 0755);
  WriteProgram(here / "mine", "#!/bin/sh\necho mine\n", 0755);
  // A directory on the PATH is passed over by the search and ends as not found, whereas ./subdir
  // names its target directly, is tried, and ends as access denied.
  std::filesystem::create_directory(bin / "adir");
  std::filesystem::create_directory(here / "subdir");
  // Declared after here, so it is destroyed first, while the directory still exists.
  const testing::ScopedDirectory inHere(here.path());
  struct Case {
    const char* what;
    const char* marker;
    std::string output;
    int code;
    const char* report;  // row 10 holds it; empty when the program ran
  };
  const Case cases[] = {
      {"the PATH's, not the current directory's", "[X-P:greet x]x", "hello x\n", run_code::kRan, ""},
      {"with ./ the current directory's", "[X-P:./greet x]x", "local x\n", run_code::kRan, ""},
      {"a directory of the name in the PATH", "[X-P:adir]x", "", run_code::kNotFound, "adir not found.  Press any key."},
      {"only in the current directory", "[X-P:mine]x", "", run_code::kNotFound, "mine not found.  Press any key."},
      {"a missing name", "[X-P:nosuch]x", "", run_code::kNotFound, "nosuch not found.  Press any key."},
      {"a directory named with ./", "[X-P:./subdir]x", "", run_code::kAccessDenied,
       "Cannot execute ./subdir   Press any key."},
  };
  for (const Case& c : cases) {
    std::string row10;
    scripted.keys.onWait = [&] {
      // A result of 0 means the program ran, so row10 stays empty in those cases, and the check
      // below takes that as proof that no report was shown.
      if (row10.empty() && rig && rig->launch.launch.state.runResult != 0) row10 = rig->Row(10);
    };
    EXPECT_EQ(Run(c.marker), c.output) << c.what;
    EXPECT_EQ(runResult(), c.code) << c.what;
    if (*c.report != '\0') {
      EXPECT_NE(row10.find(c.report), std::string::npos) << c.what << ": " << row10;
    } else {
      EXPECT_EQ(row10, "") << c.what;
    }
  }
}

// What the terminal is sent for the first line, after the clear that starts it.
std::string FirstLineSent(const char* locale, std::string_view firstLine) {
  // A terminal of its own for each call, since the locale is given when it is built and decides
  // which glyphs may be sent.
  PipeTerminal terminal{"xterm-256color", locale};
  PosixProgramRunner runner{*terminal.session};
  // Drops what was sent while the terminal was set up, so that only the handover is looked at.
  terminal.TakeOutput();
  runner.HandOverTerminal(firstLine);
  const std::string sent = terminal.TakeOutput();
  const std::size_t start = sent.find("Executing");
  // Without the word the whole output is returned, so a failing comparison shows what was really
  // sent.
  return start == std::string::npos ? sent : sent.substr(start);
}

TEST(HandOverTerminal, TheFirstLineReachesTheTerminalAsGlyphsOnly) {
  // 1Bh and 07h are controls and must appear as the caret pairs ^[ and ^G: 1Bh + 40h is 5Bh, the
  // bracket. 9Bh, 82h and C4h are the code page 437 glyphs ¢, é and ─; a terminal could take a raw
  // 9Bh for the start of a control sequence. The C locale has no such glyphs and gets c, e and -
  // instead.
  const std::string marker = std::string("a\x1B]0;PWNED\x07\x9B[2J\x82\xC4");
  struct Case {
    const char* locale;
    std::string expected;
  };
  const Case cases[] = {
      {"C.UTF-8", "Executing a^[]0;PWNED^G\u00A2[2J\u00E9\u2500\r\n"},
      {"C", "Executing a^[]0;PWNED^Gc[2Je-\r\n"},
  };
  for (const Case& c : cases) {
    const std::string sent = FirstLineSent(c.locale, ExecutingLine(marker));
    EXPECT_EQ(sent, c.expected) << c.locale;
    // The closing CR and LF are controls themselves and are left out of the check. UTF-8 bytes
    // from 80h up pass the first test; in the C locale they are refused as well.
    for (const char ch : sent.substr(0, sent.size() - 2)) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << c.locale << ": " << int{byte};
      if (std::string_view(c.locale) == "C") {
        EXPECT_LT(byte, 0x80u) << c.locale;
      }
    }
  }
}

TEST_F(RealChild, HowTheProgramEndedIsTold) {
  WriteProgram(bin / "fails", "#!/bin/sh\nexit 3\n", 0755);
  // The shell puts its own process number for $$, so the script kills itself and ends by a signal
  // instead of an exit status.
  WriteProgram(bin / "killed", "#!/bin/sh\nkill -KILL $$\n", 0755);
  struct Case {
    const char* marker;
    ProgramEnding ending;
  };
  for (const Case& c : {Case{"[X:greet]x", {0, 0, ""}}, Case{"[X-P:fails]x", {3, 0, ""}},
                        Case{"[X-P:killed]x", {0, SIGKILL, "Killed"}}}) {
    terminal.Type(" ");
    Run(c.marker);
    // The run code tells only whether the program was started. One that exits with 3 or is killed
    // still counts as run, and LastEnding() holds the difference.
    EXPECT_EQ(runResult(), run_code::kRan) << c.marker;
    const ProgramEnding ending = runner.LastEnding();
    EXPECT_EQ(ending.exitStatus, c.ending.exitStatus) << c.marker;
    EXPECT_EQ(ending.signal, c.ending.signal) << c.marker;
    EXPECT_EQ(ending.signalName, c.ending.signalName) << c.marker;
    EXPECT_FALSE(KeyLeftUnread()) << c.marker << ": the pause took the key, -P or not";
  }
}

// Two errors share kNotEnoughMemory: no memory left, and an argument list that is too long. An
// error without a run code of its own, such as ELOOP, is passed on as its number.
TEST(RunCodeOf, ExecErrorsAsTheRunCodes) {
  EXPECT_EQ(RunCodeOf(0), run_code::kRan);
  EXPECT_EQ(RunCodeOf(ENOENT), run_code::kNotFound);
  EXPECT_EQ(RunCodeOf(ENOMEM), run_code::kNotEnoughMemory);
  EXPECT_EQ(RunCodeOf(E2BIG), run_code::kNotEnoughMemory);
  EXPECT_EQ(RunCodeOf(EACCES), run_code::kAccessDenied);
  EXPECT_EQ(RunCodeOf(ENOEXEC), run_code::kBadFormat);
  EXPECT_EQ(RunCodeOf(ELOOP), ELOOP);
}

// A name beyond ASCII: a classic document stores ü as 81h, which must reach
// the file system as the UTF-8 of ü; a UTF-8 document stores it so.
class NamesBeyondAscii : public RealChild {
 protected:
  // The directory is made from a UTF-8 literal, so the name on the disk holds ü as the two bytes
  // C3h BCh.
  NamesBeyondAscii() {
    std::filesystem::create_directory(bin / "Zürich");
    WriteProgram(bin / "Zürich/u.sh", "#!/bin/sh\necho \"ran $1\"\n", 0755);
  }
};

TEST_F(NamesBeyondAscii, AClassicMarkersCodePage437NameAndArgumentsAreFoundAndGivenInUtf8) {
  terminal.Type(" ");
  // The hex escapes end where they should because r and n are not hex digits; a letter from a to f
  // after \x81 would be read as part of the number. The argument is converted along with the path,
  // so the script prints ü in UTF-8.
  EXPECT_EQ(Run("[X:" + bin.path() + "/Z\x81rich/u.sh gr\x81n]Run"), "ran grün\n");
  EXPECT_EQ(runResult(), run_code::kRan);
}

TEST_F(NamesBeyondAscii, AUtf8DocumentsMarkerNamesTheFileAsItIs) {
  terminal.Type(" ");
  DocumentContent content;
  content.title = "Programs";
  content.encoding = TextEncoding::kUtf8;
  content.lines.Add("Programs");
  content.lines.Add("[X:" + bin.path() + "/Zürich/u.sh grün]Run");
  for (int n = 0; n < 30; ++n) content.lines.Add("Line");
  EXPECT_EQ(RunIn(fixtures::BuildVersion2(content)), "ran grün\n");
  EXPECT_EQ(runResult(), run_code::kRan);
}

TEST_F(NamesBeyondAscii, AClassicNameIsNotReadAsUtf8) {
  // 81h is no UTF-8: stored as UTF-8 bytes in a classic document, the name
  // is read byte by byte as code page 437 and names another file.
  terminal.Type(" ");
  // The two bytes of ü, C3h and BCh, are read as the glyphs ├ and ╝, so the file looked for is
  // under Z├╝rich, which does not exist.
  Run("[X:" + bin.path() + "/Zürich/u.sh]Run");
  EXPECT_EQ(runResult(), run_code::kNotFound);
}

}  // namespace
}  // namespace selfdoc
