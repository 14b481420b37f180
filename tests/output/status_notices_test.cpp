// The notices of a running job reach the terminal before the job writes, and
// again after each pause and each resize; a printer that fails is told once
// the job has ended.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "output_fixture.h"
#include "platform/host/posix_printer.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::NumberedLines;
using testing::OutputHarness;
using testing::Shown;

const std::string kPrinting = "  PRINTING (press Esc to cancel)  ";

// What the terminal was shown each time the screen was presented: the status
// row (on the grid's last row) and how many bytes had gone out by then.
struct Presented {
  std::string status;
  std::size_t bytesOut;
};

std::vector<Presented>& RecordPresents(OutputHarness& h, const std::function<std::size_t()>& bytesOut) {
  static std::vector<Presented> presents;
  presents.clear();
  h.scripted.display.onPresent = [&h, bytesOut] {
    const ScreenGrid& shown = h.scripted.display.lastPresented;
    presents.push_back({RowText(shown, shown.rows(), 1, 80, true), bytesOut()});
  };
  return presents;
}

// The first present that showed text on the status row, or nullptr.
const Presented* FirstShowing(const std::vector<Presented>& presents, const std::string& text, std::size_t from = 0) {
  for (std::size_t i = from; i < presents.size(); ++i) {
    if (presents[i].status.starts_with(text)) return &presents[i];
  }
  return nullptr;
}

TEST(StatusNotices, ThePrintingNoticeIsShownBeforeTheFirstByteAndAfterEachPause) {
  OutputHarness h(NumberedLines(3));
  std::vector<Presented>& presents = RecordPresents(h, [&h] { return h.scripted.printer.bytes.size(); });
  h.Key('P').Key('E').Key('W').Text("13").Enter().Key('Y').Key('N');  // pause after each page
  h.scripted.keys.PushPause();
  h.Enter();  // continue after page 1
  h.scripted.keys.PushPause();
  h.Enter();  // and after page 2
  h.Dispatch();
  const Presented* first = FirstShowing(presents, kPrinting);
  ASSERT_NE(first, nullptr) << "the notice reached the terminal";
  EXPECT_EQ(first->bytesOut, 0u) << "before anything was printed";
  EXPECT_EQ(first->status, kPrinting + std::string(80 - kPrinting.size(), ' ')) << "it owns the whole row";
  // After each "Continue" the notice comes back before the next page.
  std::size_t pausesSeen = 0;
  std::size_t lastBytes = 0;
  for (std::size_t i = 0; i < presents.size(); ++i) {
    if (!presents[i].status.starts_with(" Continue with next page")) continue;
    const std::size_t questionAt = i;
    const Presented* again = FirstShowing(presents, kPrinting, questionAt + 1);
    ASSERT_NE(again, nullptr) << "after pause " << pausesSeen + 1;
    EXPECT_EQ(again->bytesOut, presents[questionAt].bytesOut) << "before the next page is sent";
    EXPECT_GT(again->bytesOut, lastBytes);
    lastBytes = again->bytesOut;
    ++pausesSeen;
  }
  EXPECT_EQ(pausesSeen, 2u);
}

TEST(StatusNotices, TheSendingNoticeIsShownBeforeTheFirstLine) {
  OutputHarness h(NumberedLines(3));
  std::vector<Presented>& presents =
      RecordPresents(h, [&h] { return h.scripted.files.Content("/out.txt").value_or("").size(); });
  h.Key('T').Key('W').Text("out.txt").Enter();
  h.scripted.keys.PushPause();
  h.Dispatch();
  const std::string notice = " . . . sending text to OUT.TXT ";
  const Presented* shown = FirstShowing(presents, notice);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->bytesOut, 0u);
  EXPECT_EQ(shown->status, notice + std::string(80 - notice.size(), ' '));
  EXPECT_EQ(h.scripted.files.Content("/out.txt"), "\r\n\r\nLine 1\r\nLine 2\r\nLine 3\r\n");
}

// A resize that comes while the job runs is followed at once: the notice
// stands on the new bottom row, whole.
TEST(StatusNotices, AResizeDuringAJobDrawsItsNoticeOnTheNewBottomRow) {
  OutputHarness h(NumberedLines(300));
  h.screen.keyboard.SetResizeHandler([&h] { h.viewer.Resized(); });
  std::vector<Presented>& presents = RecordPresents(h, [] { return std::size_t{0}; });
  h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
  h.scripted.keys.PushResize(30);
  h.Dispatch();
  EXPECT_EQ(h.state().screenRows, 30);
  const Presented* shown = FirstShowing(presents, kPrinting);
  ASSERT_NE(shown, nullptr);
  bool onRow30 = false;
  h.scripted.display.onPresent = nullptr;
  for (const Presented& p : presents) onRow30 = onRow30 || p.status == kPrinting + std::string(46, ' ');
  EXPECT_TRUE(onRow30) << "the notice on row 30 after the resize";
  EXPECT_NE(h.Row(30).find("<Q>uit"), std::string::npos) << "the status line back at the end\n" << h.Dump();
}

struct PrinterFailure {
  const char* what;
  std::optional<std::size_t> failWritesAfter;
  std::string endStatus;
  std::string box;
};

TEST(StatusNotices, APrinterThatFailsIsToldAfterTheRun) {
  const std::vector<PrinterFailure> cases = {
      {"a write fails", 10, "", "  Printer error.  Press any key.  "},
      {"the job's command ends badly", std::nullopt, "exit status 1", "  Printer error, exit status 1.  Press any key.  "},
      {"both: the status is told", 0, "signal 13", "  Printer error, signal 13.  Press any key.  "},
  };
  for (const PrinterFailure& c : cases) {
    SCOPED_TRACE(c.what);
    OutputHarness h(NumberedLines(5));
    h.scripted.printer.failWritesAfter = c.failWritesAfter;
    h.scripted.printer.endStatus = c.endStatus;
    std::vector<std::string>& status = h.RecordStatusAtWaits();
    h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
    h.scripted.keys.PushPause();
    h.Key(' ');
    h.Dispatch();
    EXPECT_TRUE(Shown(status, c.box + std::string(80 - c.box.size(), ' '))) << "the box, over the whole row";
    EXPECT_FALSE(h.scripted.printer.inRun);
    EXPECT_TRUE(h.scripted.keys.Empty()) << "the box waited for its key";
    EXPECT_NE(h.Row(25).find("<Q>uit"), std::string::npos) << "the status line back afterwards";
  }
  // A run that goes well says nothing.
  OutputHarness h(NumberedLines(5));
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
  h.scripted.keys.PushPause();
  h.Key(' ');
  h.Dispatch();
  EXPECT_FALSE(Shown(status, "  Printer error"));
}

// The job's command still at work after the last byte: Esc cancels it there
// too (no error box, whatever the command would have said) and does not reach
// the text, where it would ask to quit; without Esc the job ends as usual.
TEST(StatusNotices, EscCancelsAJobWhoseCommandIsStillAtWork) {
  for (const bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "no key");
    OutputHarness h(NumberedLines(5));
    h.scripted.printer.jobEndPolls = 5;
    h.scripted.printer.endStatus = "exit status 1";
    std::vector<std::string>& status = h.RecordStatusAtWaits();
    h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
    if (esc) {
      h.scripted.printer.beforeJobEnds = [&h] { h.scripted.keys.PushEsc(); };
    } else {
      h.scripted.keys.PushPause();
      h.Key(' ');  // the error box
    }
    h.Dispatch();
    EXPECT_EQ(h.scripted.printer.cancelledJobs, esc ? 1 : 0);
    EXPECT_EQ(Shown(status, "  Printer error, exit status 1."), !esc);
    EXPECT_FALSE(Shown(status, "  Quit?")) << "the Esc was the job's";
    EXPECT_TRUE(h.scripted.keys.Empty());
    EXPECT_NE(h.Row(25).find("<Q>uit"), std::string::npos) << "the status line back afterwards";
  }
}

// The job's command takes nothing yet and its pipe is full: the keys are
// still read. Ctrl-Z stops the program at once and the whole job goes on
// afterwards; Esc cancels the job, nothing more is sent and no error is told.
TEST(StatusNotices, KeysActWhileTheJobsCommandHoldsAWriteBack) {
  OutputHarness reference(NumberedLines(5));
  reference.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
  reference.Dispatch();
  ASSERT_EQ(reference.scripted.printer.runs.size(), 1u);
  const std::string wholeJob = reference.scripted.printer.runs[0];

  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Ctrl-Z");
    OutputHarness h(NumberedLines(5));
    h.scripted.printer.heldWritePolls = 5;
    h.scripted.printer.whileWriteHeld = [&h, esc] { h.scripted.keys.PushKey(esc ? key::kEsc : key::kCtrlZ); };
    std::vector<std::string>& status = h.RecordStatusAtWaits();
    h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
    h.Dispatch();
    ASSERT_EQ(h.scripted.printer.runs.size(), 1u);
    EXPECT_EQ(h.scripted.process.suspendCount, esc ? 0 : 1);
    EXPECT_EQ(h.scripted.printer.cancelledJobs, esc ? 1 : 0);
    EXPECT_EQ(h.scripted.printer.runs[0], esc ? std::string() : wholeJob);
    EXPECT_FALSE(Shown(status, "  Printer error"));
    EXPECT_TRUE(h.scripted.keys.Empty());
    EXPECT_NE(h.Row(25).find("<Q>uit"), std::string::npos) << "the status line back afterwards";
  }
}

// The host's printer: a command that fails or is killed, and a full device.
TEST(StatusNotices, TheHostPrinterTellsHowItsJobEnded) {
  struct HostCase {
    std::string setting;
    std::string box;
  };
  const std::vector<HostCase> cases = {
      {"|false", "  Printer error, exit status 1.  Press any key.  "},
      {"|cat >/dev/null; exit 3", "  Printer error, exit status 3.  Press any key.  "},
      {"|cat >/dev/null; kill -9 $$", "  Printer error, signal 9.  Press any key.  "},
      {"/dev/full", "  Printer error.  Press any key.  "},
  };
  const char* path = std::getenv("PATH");
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.setting);
    PosixPrinter printer(c.setting, path != nullptr ? path : "/bin:/usr/bin");
    printer.Open();
    HarnessOptions options;
    options.hostPrinter = &printer;
    OutputHarness h(NumberedLines(5), options);
    std::vector<std::string>& status = h.RecordStatusAtWaits();
    h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
    h.scripted.keys.PushPause();
    h.Key(' ');
    h.Dispatch();
    EXPECT_TRUE(Shown(status, c.box));
  }
  // A command that takes the job and ends well says nothing.
  const testing::TempDir directory;
  PosixPrinter printer("|cat > '" + (directory / "job") + "'", path != nullptr ? path : "/bin:/usr/bin");
  HarnessOptions options;
  options.hostPrinter = &printer;
  OutputHarness h(NumberedLines(5), options);
  std::vector<std::string>& status = h.RecordStatusAtWaits();
  h.Key('P').Key('E').Key('W').Text("66").Enter().Key('N').Key('N');
  h.scripted.keys.PushPause();
  h.Dispatch();
  EXPECT_FALSE(Shown(status, "  Printer error"));
  EXPECT_NE(testing::ReadBytes(directory / "job").find("Line 5"), std::string::npos);
}

}  // namespace
}  // namespace selfdoc
