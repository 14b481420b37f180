// T where the name is not a file: a terminal is refused before anything is
// asked or written; a pipe that nobody reads yet is waited on with a notice,
// and the reader can give up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output_fixture.h"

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

}  // namespace
}  // namespace selfdoc
