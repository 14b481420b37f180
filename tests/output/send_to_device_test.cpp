// T where the name is not a file: a terminal is refused before anything is
// asked or written; a pipe that nobody reads yet is waited on with a notice,
// and the reader can give up.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output_fixture.h"
#include "platform/host/posix_files.h"
#include "platform/scoped_state.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::NumberedLines;
using testing::OutputHarness;
using testing::Shown;

constexpr std::string_view kExistsQuestion = " File already exists, <A>ppend or <O>verwrite ? (or Esc) ";
const std::string kThreeLines = "\r\n\r\nLine 1\r\nLine 2\r\nLine 3\r\n";

struct TargetCase {
  const char* what;
  std::string name;
  bool terminal;
};

class SendToDevice : public ::testing::TestWithParam<TargetCase> {};

// A device that is no terminal is asked about and written as before; a
// terminal is refused with a message and nothing is asked or written.
TEST_P(SendToDevice, ATerminalIsRefusedBeforeTheExistsQuestion) {
  const TargetCase& c = GetParam();
  OutputHarness h(NumberedLines(3));
  h.scripted.files.AddDirectory("/dev/pts");
  h.scripted.files.devices.insert(h.scripted.files.FullPath(c.name));
  if (c.terminal) h.scripted.files.terminals.insert(h.scripted.files.FullPath(c.name));
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('T').Key('W').Text(c.name).Enter();
  if (!c.terminal) h.Key('O');
  h.scripted.keys.PushPause();
  h.Key(' ');
  h.Dispatch();
  if (c.terminal) {
    EXPECT_TRUE(Shown(status, "  " + c.name + " is a terminal; give a file.  Press any key.  ")) << c.what;
    EXPECT_FALSE(Shown(status, kExistsQuestion));
    EXPECT_EQ(h.scripted.files.Content(c.name), std::nullopt) << "nothing written there";
  } else {
    EXPECT_TRUE(Shown(status, kExistsQuestion));
    EXPECT_EQ(h.scripted.files.Content(c.name), kThreeLines);
  }
  EXPECT_EQ(h.scripted.keys.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendToDevice,
    ::testing::Values(TargetCase{"the controlling terminal", "/dev/tty", true},
                      TargetCase{"standard output on the terminal", "/dev/stdout", true},
                      TargetCase{"another terminal", "/dev/pts/3", true},
                      TargetCase{"a terminal named from the current directory", "tty", true},
                      TargetCase{"a printer port", "/dev/lp0", false}),
    [](const ::testing::TestParamInfo<TargetCase>& param) { return "Case" + std::to_string(param.index); });

// A FIFO that is there and that nobody reads yet.
void AddPipeWithoutReader(OutputHarness& h, const std::string& name) {
  h.scripted.files.devices.insert(name);
  h.scripted.files.withoutReader.insert(name);
}

TEST(SendToPipe, WaitsWithANoticeUntilAReaderComes) {
  OutputHarness h(NumberedLines(3));
  AddPipeWithoutReader(h, "/pipe");
  std::vector<std::string> statusWhileWaiting;
  int waits = 0;
  h.scripted.clock.onDelay = [&](int) {
    statusWhileWaiting.push_back(h.Row(h.state().screenRows, true));
    if (++waits == 3) h.scripted.files.withoutReader.erase("/pipe");
  };
  h.Key('T').Key('W').Text("pipe").Enter().Key('O');
  h.scripted.keys.PushPause();
  h.Dispatch();
  EXPECT_EQ(waits, 3) << "tried again until the reader came, and no longer";
  EXPECT_TRUE(Shown(statusWhileWaiting, " . . . waiting for a reader of PIPE, Esc cancels "));
  EXPECT_EQ(h.scripted.files.Content("/pipe"), kThreeLines);
}

struct GiveUpCase {
  const char* what;
  std::uint8_t key;
};

class SendToPipeGiveUp : public ::testing::TestWithParam<GiveUpCase> {};

// The key comes while the viewer waits; the wait ends, nothing is written,
// the status row is the viewer's own again and the key goes no further.
TEST_P(SendToPipeGiveUp, EndsTheWaitAndWritesNothing) {
  OutputHarness h(NumberedLines(3));
  AddPipeWithoutReader(h, "/pipe");
  const std::string statusBefore = h.Row(h.state().screenRows, true);
  int waits = 0;
  h.scripted.clock.onDelay = [&](int) {
    if (++waits == 2) h.scripted.keys.PushKey(GetParam().key);
  };
  h.Key('T').Key('W').Text("pipe").Enter().Key('O');
  const RunOutcome outcome = h.Dispatch();
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kScriptExhausted) << "the viewer goes on";
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(h.scripted.files.Content("/pipe"), std::nullopt);
  EXPECT_EQ(h.Row(h.state().screenRows, true), statusBefore);
  EXPECT_EQ(h.scripted.keys.Pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, SendToPipeGiveUp,
                         ::testing::Values(GiveUpCase{"Esc", key::kEsc}, GiveUpCase{"q", 'q'},
                                           GiveUpCase{"Q", 'Q'}),
                         [](const ::testing::TestParamInfo<GiveUpCase>& param) {
                           return std::string(param.param.key == key::kEsc ? "Esc" : param.param.what);
                         });

TEST(SendToPipe, CtrlCWhileWaitingEndsTheProgramAsAnywhere) {
  OutputHarness h(NumberedLines(3));
  AddPipeWithoutReader(h, "/pipe");
  h.scripted.clock.onDelay = [&](int) { h.scripted.keys.PushBreak(); };
  h.Key('T').Key('W').Text("pipe").Enter().Key('O');
  const RunOutcome outcome = h.Dispatch();
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(h.scripted.files.Content("/pipe"), std::nullopt);
}

// Lines of 200 characters, several times what the pipe below holds: each
// buffer written holds a few lines, so a run that is not held back reads the
// keys again after a few lines.
constexpr int kLines = 300;
const std::string kLongLine(200, 'x');

fixtures::FixtureDocument LongLines() {
  fixtures::FixtureDocument doc;
  for (int n = 0; n < kLines; ++n) doc.AddLine(kLongLine);
  doc.outputPermission = 2;
  return doc;
}

// More polls of the keys with the pipe full and unchanged than a run makes
// between two writes: the run is waiting for room, reading the keys as it
// waits.
constexpr int kPollsWhileHeld = 10;

// A FIFO of the host's, with a reader that this test holds: it reads only
// when the test says, and its pipe holds four pages.
class SlowReaderPipe : public ::testing::Test {
 protected:
  SlowReaderPipe() : inDirectory_(directory_.path()) {
    options_.hostFiles = &files_;
    ::mkfifo(fifo_.c_str(), 0600);
    reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ >= 0) {
      ::fcntl(reader_, F_SETPIPE_SZ, 4 * 4096);
      // A writer of the test's own, only to ask whether the pipe has room.
      probe_ = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
  }
  ~SlowReaderPipe() override {
    if (probe_ >= 0) ::close(probe_);
    if (reader_ >= 0) ::close(reader_);
  }

  // Counts the polls of the keys in a row that find the pipe without room
  // and holding what it held at the last; true once they are more than
  // kPollsWhileHeld. (A full pipe may still take a write that fits in its
  // last page: only an unchanged pipe tells that nothing goes in.)
  bool HeldBack() {
    pollfd watched{probe_, POLLOUT, 0};
    int held = 0;
    ::ioctl(reader_, FIONREAD, &held);
    fullPolls_ = ::poll(&watched, 1, 0) == 0 && held == lastHeld_ ? fullPolls_ + 1 : 0;
    lastHeld_ = held;
    return fullPolls_ > kPollsWhileHeld;
  }
  // Reads all that the pipe holds now.
  void ReadWhatIsThere() {
    char bytes[4096];
    ssize_t n = 0;
    while ((n = ::read(reader_, bytes, sizeof bytes)) > 0) got_.append(bytes, static_cast<std::size_t>(n));
    fullPolls_ = 0;
  }

  testing::TempDir directory_;
  testing::ScopedDirectory inDirectory_;
  PosixFileSystem files_;
  HarnessOptions options_;
  std::string fifo_ = directory_ / "pipe";
  int reader_ = -1;
  int probe_ = -1;
  int fullPolls_ = 0;
  int lastHeld_ = -1;
  std::string got_;
};

// The reader stops reading and the pipe is full: the viewer still reads the
// keys, and Esc ends the run there. The FIFO stays.
TEST_F(SlowReaderPipe, EscActsWhileTheReaderHoldsTheWriteBack) {
  ASSERT_GE(probe_, 0);
  OutputHarness h(LongLines(), options_);
  bool pushed = false;
  h.scripted.keys.onPoll = [&] {
    if (!pushed && HeldBack()) {
      pushed = true;
      h.scripted.keys.PushEsc();
    }
  };
  const std::string statusBefore = h.Row(h.state().screenRows, true);
  h.Key('T').Key('W').Text("pipe").Enter().Key('O');
  h.Dispatch();
  EXPECT_TRUE(pushed) << "the run was held back";
  EXPECT_TRUE(h.scripted.keys.Empty()) << "Esc was read";
  EXPECT_EQ(h.Row(h.state().screenRows, true), statusBefore);
  EXPECT_TRUE(std::filesystem::exists(fifo_)) << "a FIFO is never removed";
  ReadWhatIsThere();
  EXPECT_LT(got_.size(), kLongLine.size() * kLines / 2) << "nothing written after Esc";
}

// The reader reads now and then, only while the run is held back: every
// byte arrives, in order.
TEST_F(SlowReaderPipe, AReaderThatReadsNowAndThenGetsTheWholeText) {
  ASSERT_GE(probe_, 0);
  OutputHarness h(LongLines(), options_);
  int timesHeld = 0;
  h.scripted.keys.onPoll = [&] {
    if (HeldBack()) {
      ++timesHeld;
      ReadWhatIsThere();
    }
  };
  h.Key('T').Key('W').Text("pipe").Enter().Key('O');
  h.Dispatch();
  ReadWhatIsThere();
  std::string expected = "\r\n\r\n";
  for (int n = 1; n <= kLines; ++n) expected += kLongLine + "\r\n";
  EXPECT_GT(timesHeld, 1) << "the pipe held the run back more than once";
  EXPECT_EQ(got_.size(), expected.size());
  EXPECT_TRUE(got_ == expected) << "the bytes in order";
}

}  // namespace
}  // namespace selfdoc
