// Text for the shell on the host: held until the program has given the
// terminal back, then written in the order it was noted.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/host/posix_shell_text.h"

namespace selfdoc {
namespace {

// What can be read from fd without waiting.
std::string Available(int fd) {
  std::string text;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

class PosixShellTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    ASSERT_EQ(::fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(PosixShellTextTest, HoldsTheTextUntilWrittenOut) {
  PosixShellText shell(writeEnd());
  shell.NoteForShell("\nValid colours 0..");
  shell.NoteForShell("18\n");
  EXPECT_EQ(Available(readEnd()), "") << "nothing reaches the terminal while the viewer has it";
  shell.WriteOut();
  EXPECT_EQ(Available(readEnd()), "\nValid colours 0..18\n");
}

TEST_F(PosixShellTextTest, WritesEachTextOnce) {
  PosixShellText shell(writeEnd());
  shell.NoteForShell("^C\n");
  shell.WriteOut();
  shell.WriteOut();
  EXPECT_EQ(Available(readEnd()), "^C\n");
  shell.NoteForShell("later\n");
  shell.WriteOut();
  EXPECT_EQ(Available(readEnd()), "later\n");
}

TEST_F(PosixShellTextTest, ANoteLongerThanThePipeTakesAtOnceArrivesWhole) {
  // Written while a reader drains the pipe: every byte, in order.
  const std::string longText(200000, 'x');
  PosixShellText shell(writeEnd());
  shell.NoteForShell(longText);
  std::string read;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    shell.WriteOut();
    ::_exit(0);
  }
  ::fcntl(readEnd(), F_SETFL, 0);  // wait for the child's bytes
  char buffer[4096];
  while (read.size() < longText.size()) {
    const ssize_t n = ::read(readEnd(), buffer, sizeof buffer);
    if (n <= 0) break;
    read.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(read.size(), longText.size());
  EXPECT_EQ(read, longText);
}

}  // namespace
}  // namespace selfdoc
