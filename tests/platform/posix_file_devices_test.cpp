// The host's files where a name is not a file: a terminal is told apart and
// refused for writing, and a FIFO that nobody reads yet never holds the
// program in its open.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/posix_files.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A pseudo-terminal of the test's own: its terminal end's name, open while
// it lives.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
    if (const char* name = ::ptsname(controller_)) name_ = name;
  }
  ~PseudoTerminal() {
    if (controller_ >= 0) ::close(controller_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& name() const { return name_; }

 private:
  int controller_ = -1;
  std::string name_;
};

struct KindCase {
  const char* what;
  std::string name;
  bool terminal;
};

TEST(PosixFileSystem, IsTerminalTellsTerminalsFromEveryOtherKindOfName) {
  TempDir directory;
  PseudoTerminal pty;
  ASSERT_FALSE(pty.name().empty());
  WriteBytes(directory / "plain.txt", "text");
  const std::string fifo = directory / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link /dev/stdout stands for: a name that leads to a terminal.
  const std::string link = directory / "to-terminal";
  ASSERT_EQ(::symlink(pty.name().c_str(), link.c_str()), 0);

  const KindCase cases[] = {
      {"a pseudo-terminal", pty.name(), true},
      {"a link to one", link, true},
      {"a device that is no terminal", "/dev/null", false},
      {"a regular file", directory / "plain.txt", false},
      {"a FIFO nobody reads (asked without waiting)", fifo, false},
      {"a directory", directory.path(), false},
      {"a name that is not there", directory / "missing", false},
      {"no name", "", false},
  };
  PosixFileSystem files;
  for (const KindCase& c : cases) {
    EXPECT_EQ(files.IsTerminal(c.name), c.terminal) << c.what;
  }
  EXPECT_EQ(ReadBytes(directory / "plain.txt"), "text") << "asking changes nothing";
}

TEST(PosixFileSystem, OpeningATerminalForWritingIsRefused) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.name().empty());
  PosixFileSystem files;
  std::unique_ptr<TextFile> file;
  EXPECT_EQ(files.Create(pty.name(), file), kIsTerminal);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(files.OpenAppend(pty.name(), file), kIsTerminal);
  std::uint64_t textLength = 0;
  EXPECT_EQ(files.OpenAppendText(pty.name(), file, textLength), kIsTerminal);
  EXPECT_EQ(file, nullptr);
}

// Without a reader every way of opening says so at once; once one reads,
// the same open succeeds and the bytes reach the reader.
TEST(PosixFileSystem, AFifoWithoutAReaderIsToldAtOnceAndOpensOnceOneReads) {
  TempDir directory;
  const std::string fifo = directory / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PosixFileSystem files;
  std::unique_ptr<TextFile> file;
  std::uint64_t textLength = 0;
  EXPECT_EQ(files.Create(fifo, file), kNoReaderYet);
  EXPECT_EQ(files.OpenAppend(fifo, file), kNoReaderYet);
  EXPECT_EQ(files.OpenAppendText(fifo, file, textLength), kNoReaderYet);
  EXPECT_EQ(file, nullptr);

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(files.Create(fifo, file), kOk);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("through the pipe\n"), kOk);
  EXPECT_EQ(file->Close(), kOk);
  char got[64] = {};
  const ssize_t n = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe\n");
}

}  // namespace
}  // namespace selfdoc
