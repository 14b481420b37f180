// Keys typed while the display shows its size notice (a terminal too small
// for the screen) are passed over: nothing acts on a screen nobody sees, and
// Ctrl-C still ends the program.

#include <gtest/gtest.h>

#include <string>

#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

FixtureDocument Lines(int count) {
  FixtureDocument doc;
  doc.title = "Guide";
  doc.AddLines(count);
  return doc;
}

// The viewer at 25 rows; waits 2 to noticeEnd - 1 see the notice stand (the
// first event read is the resize that brought it).
struct NoticeRun {
  ViewerHarness h{Lines(100).BuildBlocks()};
  explicit NoticeRun(int noticeEnd) {
    h.BindSearchCommands();
    h.screen.keyboard.SetResizeHandler([this] { h.viewer.Resized(); });
    h.ShowFirstPage();
    h.scripted.keys.onWait = [this, noticeEnd] {
      const int wait = h.scripted.keys.waitCount;
      h.scripted.display.showsNotice = wait >= 2 && wait < noticeEnd;
    };
    h.scripted.keys.PushResize(12);
  }
};

TEST(KeysUnderTheSizeNotice, KeysTypedWhileItStandsArePassedOver) {
  NoticeRun run(6);
  ViewerHarness& h = run.h;
  h.Extended(scan::kEnd).Key('F').Text("zz");
  h.scripted.keys.PushResize(25);
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(h.state().screenRows, 25);
  EXPECT_EQ(h.state().firstLine, 1) << "End did nothing";
  EXPECT_EQ(h.search.state.searchText.view(), "") << "no find prompt took the text";
  EXPECT_NE(h.Row(25).find("<Q>uit"), std::string::npos) << "the status line, no prompt\n" << h.Dump();
  EXPECT_EQ(h.Row(2), "Line 1");

  // Once the notice has gone, keys act again.
  h.Extended(scan::kEnd);
  h.Dispatch();
  EXPECT_EQ(h.state().firstLine, 100 - 22);
}

TEST(KeysUnderTheSizeNotice, QDoesNotQuitUnseenAndCtrlCStillEnds) {
  {
    NoticeRun run(4);
    ViewerHarness& h = run.h;
    h.Key('q');
    h.scripted.keys.PushResize(25);
    h.Key('x');
    EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted) << "q was passed over";
  }
  {
    NoticeRun run(10);
    ViewerHarness& h = run.h;
    h.scripted.keys.PushBreak();
    const RunOutcome outcome = h.Dispatch();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
    EXPECT_EQ(outcome.exitCode, 255);
  }
}

}  // namespace
}  // namespace selfdoc
