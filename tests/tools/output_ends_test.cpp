// However the tool ends while it writes its output, nothing is left beside
// the output but the output, and a file already there stays as it was: every
// signal that ends a program, a file size limit, and a kill that no handler
// sees, where the file system makes files without a name.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "ended_write.h"
#include "platform/child_process.h"
#include "selfdoc/file_access.h"
#include "selfdoc/removed_on_signal.h"
#include "shell_run.h"
#include "support/temp_dir.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::ReadBytes;
using selfdoc::testing::RunInChild;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::Names;
using testing::NoCoreFile;
using testing::RunShell;
using testing::StatusOfEndedWrite;
using testing::Tool;

std::vector<int> EndingSignals() {
  return {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
          SIGPIPE, SIGSEGV, SIGABRT, SIGTRAP, SIGSTKFLT, SIGRTMIN, SIGRTMAX};
}

// The named temporary file is removed whichever signal ends the tool.
TEST(RemovedOnSignal, EverySignalThatEndsTheToolRemovesTheNamedFile) {
  for (const int signalNumber : EndingSignals()) {
    SCOPED_TRACE(signalNumber);
    const TempDir dir;
    const std::string path = dir / ".out.tmp";
    WriteBytes(path, "half written");
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChild(
        [&] {
          NoCoreFile();
          RemovedOnSignal removal;
          removal.Name(path);
          kill(getpid(), signalNumber);
          _exit(3);  // not reached: the signal ends the process
        },
        status));
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST(WriteFileAtomically, EverySignalThatEndsTheToolLeavesOnlyTheOldOutput) {
  for (const int signalNumber : EndingSignals()) {
    SCOPED_TRACE(signalNumber);
    const TempDir dir;
    WriteBytes(dir / "doc", "the old output");
    const int status = StatusOfEndedWrite(dir / "doc", signalNumber);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_EQ(ReadBytes(dir / "doc"), "the old output");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc"});
  }
}

TEST(WriteFileAtomically, AKillNoHandlerSeesLeavesNothingWhereTheFileSystemAllows) {
  const TempDir dir;
  const int unnamed = open(dir.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed < 0) GTEST_SKIP() << "this file system makes no file without a name";
  close(unnamed);
  WriteBytes(dir / "doc", "the old output");
  const int status = StatusOfEndedWrite(dir / "doc", SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(ReadBytes(dir / "doc"), "the old output");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc"});
}

TEST(WriteFileAtomically, ReplacesTheOutputWholeWithItsMode) {
  const TempDir dir;
  WriteBytes(dir / "doc", "the old output");
  fs::permissions(dir / "doc", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::vector<std::uint8_t> bytes(300000, 'x');
  EXPECT_EQ(WriteFileAtomically(dir / "doc", bytes, true), "");
  EXPECT_EQ(ReadBytes(dir / "doc"), std::string(300000, 'x'));
  EXPECT_EQ(fs::status(dir / "doc").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"doc"});
  EXPECT_EQ(WriteFileAtomically(dir / "new", bytes, false), "");
  EXPECT_EQ(ReadBytes(dir / "new").size(), 300000u);
}

// A build past the file size limit ends by SIGXFSZ as any program does, and
// leaves no part of its output behind.
TEST(ToolOutput, ABuildPastTheFileSizeLimitLeavesNothing) {
  const TempDir dir;
  const fs::path out = fs::path(dir.path()) / "out";
  fs::create_directory(out);
  WriteBytes(dir / "book.txt", "@title T\n@body\nHello, reader.\n");
  WriteBytes(out / "doc", "the old output");
  const testing::ShellRun built =
      RunShell(dir, "ulimit -f 200; " + Tool() + " build " + (dir / "book.txt") + " -o " + (out / "doc").string());
  EXPECT_EQ(built.code, 128 + SIGXFSZ) << built.err;
  EXPECT_EQ(ReadBytes(out / "doc"), "the old output");
  EXPECT_EQ(Names(out), std::vector<std::string>{"doc"});
}

}  // namespace
}  // namespace selfdoc::authoring
