// The scenario harness itself: its options reach the program, and a run ends
// with the outcome that ended it.

#include <gtest/gtest.h>

#include "document/block_writer.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

DocumentBlocks TenLines() {
  BlockWriter writer;
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(writer.addLine("line " + std::to_string(i)), WriteResult::kOk);
  return std::move(writer).Take();
}

TEST(ViewerHarness, RowsAndAdapterReachTheViewer) {
  ViewerHarness colour(TenLines(), HarnessOptions::WithRows(50));
  colour.PrepareState();
  EXPECT_EQ(colour.state().screenRows, 50);
  EXPECT_EQ(colour.grid().rows(), 50);
  EXPECT_EQ(colour.state().displayType, 3);
  EXPECT_EQ(colour.state().lineCount, 10);

  ViewerHarness mono(TenLines(), HarnessOptions::Monochrome(43));
  mono.PrepareState();
  EXPECT_EQ(mono.state().screenRows, 43);
  EXPECT_EQ(mono.state().displayType, 1);
}

TEST(ViewerHarness, ShowFirstPageDrawsTheWindow) {
  ViewerHarness h(TenLines());
  h.ShowFirstPage();
  EXPECT_TRUE(h.RowsAre(2, {"line 1", "line 2"}));
  EXPECT_EQ(h.Row(11), "line 10");
  EXPECT_EQ(h.Row(12), "");
}

TEST(ViewerHarness, DispatchEndsWithTheScriptOrWithQ) {
  ViewerHarness h(TenLines());
  h.ShowFirstPage();
  h.Key('B');
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_TRUE(h.state().markActive);
  h.Key('q');
  EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kReturned);
  EXPECT_EQ(h.outcome().kind, RunOutcome::Kind::kReturned);
}

TEST(ViewerHarness, ProgramEndRecordsTheExitCode) {
  HarnessOptions options;
  options.parameters = {"19"};  // not a colour scheme: the program ends at once
  ViewerHarness h(TenLines(), options);
  const RunOutcome outcome = h.RunWholeViewer();
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST(ViewerHarness, HelpFileOption) {
  // A document with menu entries looks for the help file at start, for its
  // title line; one without looks when H asks, and not before.
  fixtures::FixtureDocument withEntries;
  withEntries.AddSection("One", {"line 1"});
  HarnessOptions options;
  options.helpFile = "help text\n";
  ViewerHarness with(withEntries.BuildBlocks(), options);
  with.PrepareState();
  EXPECT_TRUE(with.state().helpFileFound);
  EXPECT_EQ(with.scripted.files.Content("/HELP.DOC"), "help text\n");

  ViewerHarness without(withEntries.BuildBlocks());
  without.PrepareState();
  EXPECT_FALSE(without.state().helpFileFound);

  ViewerHarness notYet(TenLines(), options);
  notYet.PrepareState();
  EXPECT_FALSE(notYet.state().helpFileFound);
  notYet.Key('x');
  notYet.scripted.Run([&notYet] { notYet.menus.help.ShowHelp(); });
  EXPECT_TRUE(notYet.state().helpFileFound);
}

}  // namespace
}  // namespace selfdoc
