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
#include "platform/host/posix_printer.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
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
