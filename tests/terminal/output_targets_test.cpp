// T and P where the reader sees them, in a real terminal (a tmux pane on a
// private server): T to the terminal itself is refused and leaves the screen
// as it was; T to a FIFO that nobody reads waits with Esc at hand and writes
// once a reader comes; Ctrl-Z during a print job whose command does not read
// yet stops the program at once, and the job goes on when it comes back.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"
#include "watched_run.h"

namespace selfdoc::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 25;

// The status row shows the viewer's own line (its line number).
bool StatusIsTheViewers(TmuxHarness& tmux) {
  const std::vector<std::string> rows = tmux.CaptureText();
  return rows.size() == kRows && rows[kRows - 1].starts_with(" L:");
}

class OutputTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_NO_FATAL_FAILURE(FindBuiltProgram("guide", guide_));
    WriteBytes(dir_ / "run.sh", WatchedRunScript(WatchedRun{.name = "guide"}));
  }

  // The guide running, in its text.
  void StartInTheText() {
    ASSERT_TRUE(tmux_.Start(80, kRows, {"sh", dir_ / "run.sh", dir_.path(), guide_.string()},
                            {{"PATH", "/usr/bin:/bin"}}));
    ASSERT_TRUE(tmux_.WaitForText("Select with arrow keys")) << tmux_.ScreenText();
    tmux_.SendKeys({"Enter"});
    ASSERT_TRUE(tmux_.WaitUntil([&] { return StatusIsTheViewers(tmux_); })) << tmux_.ScreenText();
  }

  // T, the whole manuscript, then the name typed over the one offered.
  void SendWholeTo(const std::string& name) {
    tmux_.SendKeys({"T"});
    ASSERT_TRUE(tmux_.WaitForText("<W>hole manuscript")) << tmux_.ScreenText();
    tmux_.SendKeys({"W"});
    ASSERT_TRUE(tmux_.WaitForText("Filename to send to:")) << tmux_.ScreenText();
    tmux_.SendLiteral(name);
    tmux_.SendKeys({"Enter"});
  }

  void QuitAndExpectAGoodEnd() {
    tmux_.SendKeys({"Q"});
    EXPECT_TRUE(tmux_.WaitForText("guide ended 0, tty modes same")) << tmux_.ScreenText();
  }

  TmuxHarness tmux_;
  fs::path guide_;
  TempDir dir_;
};

class TerminalTarget : public OutputTargets, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalTarget, IsRefusedAndTheScreenStaysAsItWas) {
  ASSERT_NO_FATAL_FAILURE(StartInTheText());
  tmux_.SendKeys({"PageDown"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return tmux_.CaptureText()[kRows - 1].find("L:   23") == std::string::npos; }))
      << tmux_.ScreenText();
  const std::vector<std::string> shown = tmux_.CaptureText();

  const std::string name = GetParam();
  ASSERT_NO_FATAL_FAILURE(SendWholeTo(name));
  ASSERT_TRUE(tmux_.WaitForText(name + " is a terminal; give a file.  Press any key.")) << tmux_.ScreenText();
  std::vector<std::string> rows = tmux_.CaptureText();
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.end() - 1),
            std::vector<std::string>(shown.begin(), shown.end() - 1))
      << "nothing written over the text:\n" << tmux_.ScreenText();

  // Down a page and back: no remnant of a text written over the screen.
  tmux_.SendKeys({"Space"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return tmux_.CaptureText() == shown; })) << tmux_.ScreenText();
  tmux_.SendKeys({"PageDown"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return tmux_.CaptureText() != shown; })) << tmux_.ScreenText();
  tmux_.SendKeys({"PageUp"});
  EXPECT_TRUE(tmux_.WaitUntil([&] { return tmux_.CaptureText() == shown; })) << tmux_.ScreenText();
  QuitAndExpectAGoodEnd();
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalTarget, ::testing::Values("/dev/tty", "/dev/stdout"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.index == 0 ? "DevTty" : "DevStdout");
                         });

// A reader of the FIFO started by a shell of its own; let go when the test
// ends, whatever came of it: a writer that opens and closes gives it its end.
class FifoReader {
 public:
  FifoReader(std::string fifo, const std::string& into) : fifo_(std::move(fifo)) {
    const std::string command = "cat '" + fifo_ + "' > '" + into + "' &";
    started_ = std::system(command.c_str()) == 0;
  }
  ~FifoReader() {
    const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool started() const { return started_; }

 private:
  std::string fifo_;
  bool started_ = false;
};

TEST_F(OutputTargets, AFifoWithoutAReaderIsWaitedOnWithEscAtHand) {
  const std::string fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(StartInTheText());

  ASSERT_NO_FATAL_FAILURE(SendWholeTo(fifo));
  ASSERT_TRUE(tmux_.WaitForText("File already exists")) << tmux_.ScreenText();
  tmux_.SendKeys({"O"});
  ASSERT_TRUE(tmux_.WaitForText("waiting for a reader of")) << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitForText("Esc cancels")) << tmux_.ScreenText();
  tmux_.SendKeys({"Escape"});
  ASSERT_TRUE(tmux_.WaitUntil([&] { return StatusIsTheViewers(tmux_); })) << "Esc gave up:\n" << tmux_.ScreenText();

  // Again, and a reader comes while the viewer waits.
  ASSERT_NO_FATAL_FAILURE(SendWholeTo(fifo));
  ASSERT_TRUE(tmux_.WaitForText("File already exists")) << tmux_.ScreenText();
  tmux_.SendKeys({"O"});
  ASSERT_TRUE(tmux_.WaitForText("waiting for a reader of")) << tmux_.ScreenText();
  const std::string got = dir_ / "got.txt";
  const FifoReader reader(fifo, got);
  ASSERT_TRUE(reader.started());
  ASSERT_TRUE(tmux_.WaitUntil([&] { return StatusIsTheViewers(tmux_); })) << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitUntil([&] { return ReadBytes(got).find("The viewer reads like a book") != std::string::npos; }))
      << "the text reached the reader";
  QuitAndExpectAGoodEnd();
}

// The pipe on the standard input of the process noted in pidFile is full:
// what it holds leaves a page free at most. Read from the process's own
// descriptor, opened here to ask and closed at once.
bool StandardInputPipeFull(const std::string& pidFile) {
  long pid = 0;
  std::ifstream(pidFile) >> pid;
  if (pid <= 0) return false;
  const std::string input = "/proc/" + std::to_string(pid) + "/fd/0";
  const int fd = ::open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int held = 0;
  const int size = ::fcntl(fd, F_GETPIPE_SZ);
  const bool full = size > 0 && ::ioctl(fd, FIONREAD, &held) == 0 && held >= size - 4096;
  ::close(fd);
  return full;
}

// A document whose printed text is several times what a pipe holds.
std::string LongManuscript() {
  std::string text = "# Long\n\n";
  for (int n = 1; n <= 2000; ++n) {
    text += "Line " + std::to_string(n) + " of a long text that fills the printer's pipe well past its size.\n\n";
  }
  return text;
}

TEST_F(OutputTargets, CtrlZDuringAPrintJobThatIsNotReadYetStopsAtOnce) {
  fs::path selfdoc;
  ASSERT_NO_FATAL_FAILURE(FindBuiltProgram("selfdoc", selfdoc));
  WriteBytes(dir_ / "long.md", LongManuscript());
  const std::string document = dir_ / "long";
  const std::string build = "'" + selfdoc.string() + "' build '" + (dir_ / "long.md") + "' -o '" + document + "'";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  // Job control, as in a shell: the document stops, the script says so,
  // waits for a line and lets it go on in the foreground.
  WriteBytes(dir_ / "stop.sh", WatchedRunScript(WatchedRun{.name = "long",
                                                           .setUp = "set -m\n",
                                                           .afterRun = "echo \"long stopped $?\"\n"
                                                                       "read answer\n"
                                                                       "fg > /dev/null\n"}));
  // The job's command notes its pid and reads nothing until the test lets it;
  // a test that fails before then removes the folder, which ends the wait too.
  const std::string go = dir_ / "go";
  const std::string printed = dir_ / "printed";
  const std::string jobPid = dir_ / "job-pid";
  const std::string printer = "|echo $$ > '" + jobPid + "'; while [ ! -e '" + go + "' ] && [ -d '" + dir_.path() +
                              "' ]; do sleep 0.1; done; cat > '" + printed + "'";
  ASSERT_TRUE(tmux_.Start(80, kRows, {"sh", dir_ / "stop.sh", dir_.path(), document},
                          {{"PATH", "/usr/bin:/bin"}, {"SELFDOC_PRINTER", printer}}));
  ASSERT_TRUE(tmux_.WaitUntil([&] { return StatusIsTheViewers(tmux_); })) << tmux_.ScreenText();
  const std::vector<std::string> shown = tmux_.CaptureText();

  tmux_.SendKeys({"P"});
  ASSERT_TRUE(tmux_.WaitForText("<E>pson dot matrix")) << tmux_.ScreenText();
  tmux_.SendKeys({"E"});
  ASSERT_TRUE(tmux_.WaitForText("<W>hole manuscript")) << tmux_.ScreenText();
  tmux_.SendKeys({"W"});
  ASSERT_TRUE(tmux_.WaitForText("Printing page length:")) << tmux_.ScreenText();
  tmux_.SendKeys({"Enter"});
  ASSERT_TRUE(tmux_.WaitForText("Pause after each page")) << tmux_.ScreenText();
  tmux_.SendKeys({"N"});
  ASSERT_TRUE(tmux_.WaitForText("alternative line drawing")) << tmux_.ScreenText();
  tmux_.SendKeys({"N"});
  ASSERT_TRUE(tmux_.WaitForText("PRINTING (press Esc to cancel)")) << tmux_.ScreenText();
  // Ctrl-Z once the viewer has filled the job's pipe and the job waits.
  ASSERT_TRUE(tmux_.WaitUntil([&] { return StandardInputPipeFull(jobPid); })) << "the job's pipe is full";

  tmux_.SendKeys({"C-z"});
  ASSERT_TRUE(tmux_.WaitForText("long stopped 148")) << "stopped while the job waits:\n" << tmux_.ScreenText();
  EXPECT_FALSE(fs::exists(printed)) << "the job's command has not read yet";

  WriteBytes(go, "");
  tmux_.SendKeys({"Enter"});  // the script lets the document go on
  ASSERT_TRUE(tmux_.WaitUntil([&] { return tmux_.CaptureText() == shown; }))
      << "the job done and the screen as before:\n" << tmux_.ScreenText();
  EXPECT_TRUE(tmux_.WaitUntil([&] { return ReadBytes(printed).find("Line 2000 of a long") != std::string::npos; }))
      << "the whole job printed";
  tmux_.SendKeys({"Q"});
  EXPECT_TRUE(tmux_.WaitForText("long ended 0, tty modes same")) << tmux_.ScreenText();
}

}  // namespace
}  // namespace selfdoc::testing
