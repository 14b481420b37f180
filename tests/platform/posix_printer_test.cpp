// The host printer: a file or device opened when printing is asked for and
// written from its end (created then, never under /dev), a spooler command per run, the parallel port's status lines, and a
// spooler that goes away without taking the program with it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/files.h"
#include "platform/host/posix_files.h"
#include "platform/host/posix_printer.h"
#include "scoped_state.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
using testing::ScopedDirectory;
using testing::TempDir;
using testing::WriteBytes;

struct StatusCase {
  int portStatus;
  bool ready;
  const char* what;
};

TEST(PosixPrinter, ThePortStatusReadsAsThePcsPrinterStatus) {
  // Port lines: 0x80 not busy, 0x20 paper out, 0x10 selected, 0x08 error line
  // (high when there is no error).
  const StatusCase cases[] = {
      {0x98, true, "not busy, selected, no error"},
      {0xD8, true, "acknowledge does not matter"},
      {0x18, false, "busy"},
      {0x88, false, "not selected"},
      {0xB8, false, "out of paper"},
      {0x90, false, "in error"},
  };
  for (const StatusCase& c : cases) {
    EXPECT_EQ(PcPrinterStatusReady(PcPrinterStatus(c.portStatus)), c.ready) << c.what;
  }
  EXPECT_EQ(PcPrinterStatus(0x90), 0x98) << "the error bit is set when the line is low";
}

TEST(PosixPrinter, AFileIsCreatedOrWrittenFromItsEnd) {
  const TempDir directory;
  PosixPrinter fresh(directory / "new.prn", "");
  fresh.Open();
  EXPECT_TRUE(fresh.Ready());
  EXPECT_EQ(fresh.StartRun(), kOk);
  EXPECT_EQ(fresh.Write(std::string("A\x00\x1A\r\n", 5)), kOk);
  EXPECT_EQ(fresh.EndRun(), kOk);
  EXPECT_EQ(ReadBytes(directory / "new.prn"), std::string("A\x00\x1A\r\n", 5)) << "every byte as it is, at once";

  WriteBytes(directory / "old.prn", "earlier");
  PosixPrinter old(directory / "old.prn", "");
  old.Open();
  old.StartRun();
  old.Write(" later");
  old.EndRun();
  EXPECT_EQ(ReadBytes(directory / "old.prn"), "earlier later");
}

TEST(PosixPrinter, APathThatCannotBeOpenedIsNotReady) {
  const TempDir directory;
  PosixPrinter missing(directory / "no-such-directory/lp", "");
  missing.Open();
  EXPECT_FALSE(missing.Ready());
  EXPECT_NE(missing.Write("x"), kOk);
  if (!std::filesystem::exists(kDefaultPrinterDevice)) {
    PosixPrinter standard(std::nullopt, "");
    standard.Open();
    EXPECT_FALSE(standard.Ready());
    EXPECT_FALSE(std::filesystem::exists(kDefaultPrinterDevice)) << "the default device is never created";
  }
}

TEST(PosixPrinter, AMissingFileIsCreatedOnlyWhenOpenedAndNeverAmongTheDevices) {
  const TempDir directory;
  std::filesystem::create_directory_symlink("/dev", directory / "devices");
  std::filesystem::create_symlink(directory / "nowhere/lp", directory / "dangling");
  struct Case {
    std::string path;
    bool created;  // once opened
  };
  const std::string missingDevice = "/dev/selfdoc-test-printer-" + std::to_string(::getpid());
  const std::vector<Case> cases = {
      {directory / "new.prn", true},
      {missingDevice, false},
      {"/dev/../dev/./selfdoc-test-printer-" + std::to_string(::getpid()), false},
      {directory / "devices/selfdoc-test-printer-" + std::to_string(::getpid()), false},
      {directory / "dangling", false},
  };
  for (const Case& c : cases) {
    PosixPrinter printer(c.path, "");
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path << ": nothing before printing";
    printer.Open();
    EXPECT_EQ(printer.Ready(), c.created) << c.path;
    EXPECT_EQ(std::filesystem::exists(c.path), c.created) << c.path;
    EXPECT_EQ(std::filesystem::exists(missingDevice), false) << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(directory / "nowhere/lp"));
}

TEST(PosixPrinter, ACommandIsReadyWhenItCanBeFound) {
  EXPECT_TRUE(PosixPrinter("|cat > /dev/null", "/usr/bin:/bin").Ready());
  EXPECT_TRUE(PosixPrinter("| /bin/cat", "").Ready()) << "a path as it stands";
  EXPECT_FALSE(PosixPrinter("|selfdoc-no-such-spooler -o raw", "/usr/bin:/bin").Ready());
  EXPECT_FALSE(PosixPrinter("|cat", "").Ready()) << "not along an empty path";
  EXPECT_FALSE(PosixPrinter("|", "/usr/bin:/bin").Ready());
}

// A command runs through the shell: what begins with a word the shell acts on
// itself is the shell's to run, and runs; a program name follows the
// programs' rule, where an empty PATH entry is not the current directory.
TEST(PosixPrinter, AShellCommandIsReadyAndRunsAsTheShellReadsIt) {
  const TempDir directory;
  const ScopedDirectory here(directory.path());
  WriteBytes(directory / "cat", "#!/bin/sh\n");
  std::filesystem::permissions(directory / "cat", std::filesystem::perms::owner_all);
  EXPECT_FALSE(PosixPrinter("|cat", ":").Ready()) << "an empty entry is not the current directory";
  EXPECT_FALSE(PosixPrinter("|cat", "/no-such-dir::").Ready());
  EXPECT_TRUE(PosixPrinter("|cat", std::nullopt).Ready()) << "no PATH: the default directories";
  struct Case {
    std::string command;
    std::string written;  // to the file "out", when the job is "job"
    int exitStatus;
  };
  const std::string out = directory / "out";
  const std::vector<Case> cases = {
      {"exec cat > '" + out + "'", "job", 0},
      {"LC_ALL=C cat > '" + out + "'", "job", 0},
      {"cat > /dev/null; exit 3", "", 3},
      {"exit 3", "", 3},
      {"{ cat; echo; } > '" + out + "'", "job\n", 0},
      {"'cat' > '" + out + "'", "job", 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out);
    PosixPrinter printer("|" + c.command, "/usr/bin:/bin");
    printer.Open();
    ASSERT_TRUE(printer.Ready()) << c.command;
    ASSERT_EQ(printer.StartRun(), kOk) << c.command;
    printer.Write("job");
    EXPECT_EQ(printer.EndRun() == kOk, c.exitStatus == 0) << c.command;
    EXPECT_EQ(printer.RunEndStatus(), c.exitStatus == 0 ? "" : "exit status " + std::to_string(c.exitStatus))
        << c.command;
    if (!c.written.empty()) {
      EXPECT_EQ(ReadBytes(out), c.written) << c.command;
    }
  }
}

TEST(PosixPrinter, TheCommandsFirstWordIsAProgramUnlessTheShellTakesIt) {
  PosixFileSystem files;
  const std::optional<std::string> path = "/usr/bin:/bin";
  struct Case {
    const char* line;
    bool found;
  };
  const Case cases[] = {
      {"cat -u", true},
      {"  cat", true},
      {"cat>/dev/null", true},
      {"selfdoc-no-such-spooler -o raw", false},
      {"selfdoc-no-such-spooler|cat", false},
      {"exit 3", true},
      {"exec selfdoc-no-such-spooler", true},  // the shell's word: the shell says what is missing
      {"A=1 selfdoc-no-such-spooler", true},
      {"\"cat\"", true},
      {"$SPOOLER", true},
      {"(cat)", true},
      {"", false},
      {"   ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandCanBeFound(files, c.line, path), c.found) << c.line;
}

// A file the printer made when it was opened, that nothing was printed to,
// goes again; a file that was there, or one printed to, stays.
TEST(PosixPrinter, AFileItCreatedAndNeverPrintedToIsDropped) {
  const TempDir directory;
  const std::string made = directory / "made.prn";
  PosixPrinter unused(made, "");
  unused.Open();
  ASSERT_TRUE(std::filesystem::exists(made));
  unused.DropIfUnused();
  EXPECT_FALSE(std::filesystem::exists(made)) << "asked, then nothing printed";
  unused.Open();
  EXPECT_TRUE(unused.Ready()) << "opened anew at the next request";
  EXPECT_TRUE(std::filesystem::exists(made));
  ASSERT_EQ(unused.StartRun(), kOk);
  EXPECT_EQ(unused.Write("page"), kOk);
  EXPECT_EQ(unused.EndRun(), kOk);
  unused.DropIfUnused();
  EXPECT_EQ(ReadBytes(made), "page") << "printed to: kept";

  const std::string old = directory / "old.prn";
  WriteBytes(old, "");
  PosixPrinter existing(old, "");
  existing.Open();
  existing.DropIfUnused();
  EXPECT_TRUE(std::filesystem::exists(old)) << "the reader's own file is never removed";

  const std::string replaced = directory / "replaced.prn";
  PosixPrinter moved(replaced, "");
  moved.Open();
  std::filesystem::remove(replaced);
  WriteBytes(replaced, "");
  moved.DropIfUnused();
  EXPECT_TRUE(std::filesystem::exists(replaced)) << "another file at the name since is not this printer's";
}

TEST(PosixPrinter, ConfiguredWhenTheReaderNamedIt) {
  EXPECT_FALSE(PosixPrinter(std::nullopt, "").Configured());
  EXPECT_FALSE(PosixPrinter(std::string(), "").Configured());
  EXPECT_TRUE(PosixPrinter(std::string("/tmp/x.prn"), "").Configured());
  EXPECT_TRUE(PosixPrinter(std::string("|lp"), "").Configured());
}

TEST(PosixPrinter, EachRunOfACommandIsOneJob) {
  const TempDir directory;
  const std::string jobs = directory / "jobs";
  PosixPrinter spooler("|cat > \"" + directory.path() + "/job\"; cat \"" + directory.path() + "/job\" >> \"" + jobs +
                           "\"; echo end >> \"" + jobs + "\"",
                       "/usr/bin:/bin");
  spooler.Open();
  for (const char* text : {"first", "second"}) {
    ASSERT_EQ(spooler.StartRun(), kOk);
    EXPECT_EQ(spooler.Write(text), kOk);
    EXPECT_EQ(spooler.EndRun(), kOk) << "the job is done when the run ends";
  }
  EXPECT_EQ(ReadBytes(jobs), "firstend\nsecondend\n");
}

// True once no process of the group is left. The test is the reaper of what
// the command's shell leaves orphaned (the init process may be slow to).
bool GroupGoneSoon(pid_t group) {
  for (int i = 0; i < 200; ++i) {
    while (::waitpid(-group, nullptr, WNOHANG) > 0) {
    }
    if (::kill(-group, 0) != 0 && errno == ESRCH) return true;
    ::usleep(10'000);
  }
  ::kill(-group, SIGKILL);
  return false;
}

// A job cancelled while its command is still at work: the command's whole
// group ends (the shell and the sleep it started, TERM ignored or not), and
// the run ends without a failure; a command that is let be ends by itself.
TEST(PosixPrinter, ACancelledJobEndsItsCommandsGroup) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct NoLongerReaper {
    ~NoLongerReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  } noLongerReaper;
  for (const std::string trap : {"", "trap '' TERM; "}) {
    SCOPED_TRACE(trap.empty() ? "TERM" : "TERM ignored");
    const TempDir directory;
    const std::string pidFile = directory / "pid";
    PosixPrinter spooler("|" + trap + "echo $$ > '" + pidFile + "'; cat > /dev/null; sleep 300", "/usr/bin:/bin");
    ASSERT_EQ(spooler.StartRun(), kOk);
    EXPECT_EQ(spooler.Write("job"), kOk);
    int asked = 0;
    EXPECT_EQ(spooler.EndRun([&] {
      // Once the command has said who it is and is asleep.
      return ++asked > 1 && ReadBytes(pidFile).find('\n') != std::string::npos;
    }),
              kOk);
    EXPECT_EQ(spooler.RunEndStatus(), "");
    const pid_t group = std::stoi(ReadBytes(pidFile));
    EXPECT_TRUE(GroupGoneSoon(group)) << "no process of the group is left";
  }
  PosixPrinter quick("|cat > /dev/null; exit 3", "/usr/bin:/bin");
  ASSERT_EQ(quick.StartRun(), kOk);
  EXPECT_NE(quick.EndRun([] { return false; }), kOk);
  EXPECT_EQ(quick.RunEndStatus(), "exit status 3");
}

// A job several times what the pipe holds, to a command that reads nothing
// until it is let go: the write waits asking stopWaiting, and either goes
// on whole once the command reads, or ends the command when told to stop.
TEST(PosixPrinter, AWriteTheCommandHoldsBackStillAsksWhetherToStop) {
  const std::string job(300'000, 'j');
  const TempDir directory;
  const std::string go = directory / "go";
  const std::string printed = directory / "printed";
  const std::string pidFile = directory / "pid";
  const std::string command = "|echo $$ > '" + pidFile + "'; while [ ! -e '" + go + "' ]; do sleep 0.05; done; cat > '" +
                              printed + "'";
  {
    PosixPrinter spooler(command, "/usr/bin:/bin");
    ASSERT_EQ(spooler.StartRun(), kOk);
    int asked = 0;
    EXPECT_EQ(spooler.WriteOrStop(job, [&] {
      if (++asked == 3) WriteBytes(go, "");
      return false;
    }),
              kOk);
    EXPECT_GE(asked, 3) << "asked while the command read nothing";
    EXPECT_EQ(spooler.EndRun(), kOk);
    EXPECT_EQ(ReadBytes(printed), job);
  }
  std::filesystem::remove(go);
  std::filesystem::remove(printed);
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct NoLongerReaper {
    ~NoLongerReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  } noLongerReaper;
  PosixPrinter spooler(command, "/usr/bin:/bin");
  ASSERT_EQ(spooler.StartRun(), kOk);
  bool stopped = false;
  EXPECT_EQ(spooler.WriteOrStop(job, [&] {
    EXPECT_FALSE(stopped) << "not asked again once told to stop";
    // Once the command has said who it is.
    stopped = ReadBytes(pidFile).find('\n') != std::string::npos;
    return stopped;
  }),
            kOk)
      << "a cancel is no failure";
  EXPECT_TRUE(stopped);
  EXPECT_EQ(spooler.EndRun([] { return false; }), kOk) << "the job is over";
  const pid_t group = std::stoi(ReadBytes(pidFile));
  EXPECT_TRUE(GroupGoneSoon(group)) << "the command is ended";
  EXPECT_FALSE(std::filesystem::exists(printed));
}

TEST(PosixPrinter, ASpoolerThatGoesAwayFailsTheWritesAndNothingElse) {
  PosixPrinter spooler("|true", "/usr/bin:/bin");
  ASSERT_EQ(spooler.StartRun(), kOk);
  const std::string page(1 << 20, 'x');  // more than a pipe holds
  int result = kOk;
  for (int i = 0; i < 4 && result == kOk; ++i) result = spooler.Write(page);
  EXPECT_NE(result, kOk);
  spooler.EndRun();
  SUCCEED() << "the program is still running";
}

}  // namespace
}  // namespace selfdoc
