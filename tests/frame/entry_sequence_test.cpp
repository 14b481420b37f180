#include "frame/entry_sequence.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "support/image_builder.h"
#include "support/scripted_backend.h"

namespace selfdoc {
namespace {

// What a step had done to the units when it reported.
struct Snapshot {
  EntryStep step;
  bool monochromeBuffer;  // InitVideo on a mode 7 display
  int cursorStartLine;    // InitWindows: 12 only when InitVideo came first
  bool monoDisplay;       // InitKeyboard
  bool swapUnitStarted;
  bool chainEmpty;
  bool execHook, prepareHook, releaseHook;
  int useExpandedMemory;  // -1 before the unit exists
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  return out << "step " << static_cast<int>(s.step) << " mono buffer " << s.monochromeBuffer << " cursor start "
             << s.cursorStartLine << " mono display " << s.monoDisplay << " unit " << s.swapUnitStarted
             << " chain empty " << s.chainEmpty << " hooks " << s.execHook << s.prepareHook << s.releaseHook
             << " EMS " << s.useExpandedMemory;
}

// Scripted services on a monochrome adapter in mode 7, where each of the three
// screen initialisations leaves its own mark.
struct MonochromeServices : ScriptedServices {
  MonochromeServices() {
    display.SetAdapter(AdapterKind::kMda);
    display.SetEgaOrVga(false);
    display.SetVideoMode(7);
  }
};

Document SmallDocument() {
  fixtures::FixtureDocument doc;
  doc.title = "Entry Test";
  doc.AddLines(40);
  return doc.Build();
}

TEST(EntrySequence, StartsTheUnitsInOrderFillsTheHooksRunsTheViewerAndEndsWithZero) {
  MonochromeServices scripted;
  Document document = SmallDocument();
  std::vector<Snapshot> snapshots;
  EntryOptions options;
  options.afterStep = [&](EntryStep step, const ProgramUnits& units) {
    snapshots.push_back({step, units.screen.video.MonochromeBuffer(), units.screen.windows.CursorStartLine(),
                         units.screen.keyboard.MonoDisplay, units.swapUnit != nullptr, scripted.exits.empty(),
                         static_cast<bool>(units.hooks.ExecSwappedHook), static_cast<bool>(units.hooks.PrepareSwapHook),
                         static_cast<bool>(units.hooks.ReleaseSwapHook),
                         units.swapUnit ? units.swapUnit->useExpandedMemory : -1});
  };
  int viewerRuns = 0;
  options.runViewer = [&](Services& services, Screen& screen, Document& doc, const SwapHooks& hooks) {
    ++viewerRuns;
    EXPECT_EQ(&services, &scripted.services());
    EXPECT_EQ(&doc, &document);
    EXPECT_TRUE(screen.keyboard.MonoDisplay);
    EXPECT_TRUE(hooks.ExecSwappedHook && hooks.PrepareSwapHook && hooks.ReleaseSwapHook);
    EXPECT_FALSE(scripted.process.exitCode.has_value());
  };

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document, options); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(viewerRuns, 1);
  using S = EntryStep;
  const std::vector<Snapshot> expected = {
      {S::kConsole, false, 6, false, false, true, false, false, false, -1},
      {S::kInitVideo, true, 6, false, false, true, false, false, false, -1},
      {S::kInitWindows, true, 12, false, false, true, false, false, false, -1},
      {S::kInitKeyboard, true, 12, true, false, true, false, false, false, -1},
      {S::kStartSwapUnit, true, 12, true, true, false, false, false, false, 1},
      {S::kExecSwappedHook, true, 12, true, true, false, true, false, false, 1},
      {S::kPrepareSwapHook, true, 12, true, true, false, true, true, false, 1},
      {S::kReleaseSwapHook, true, 12, true, true, false, true, true, true, 1},
      {S::kUseExpandedMemory, true, 12, true, true, false, true, true, true, 1},
      {S::kRunViewer, true, 12, true, true, false, true, true, true, 1},
  };
  EXPECT_EQ(snapshots, expected);
}

TEST(EntrySequence, SetsUseExpandedMemoryToOneAgain) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  std::vector<int> seen;
  EntryOptions options;
  options.afterStep = [&](EntryStep step, const ProgramUnits& units) {
    // Whatever the unit held after its start, the entry sequence sets it to 1.
    if (step == EntryStep::kReleaseSwapHook) units.swapUnit->useExpandedMemory = 0;
    if (step == EntryStep::kUseExpandedMemory) seen.push_back(units.swapUnit->useExpandedMemory);
  };
  options.runViewer = [](Services&, Screen&, Document&, const SwapHooks&) {};
  scripted.Run([&] { RunEntrySequence(scripted.services(), document, options); });
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(EntrySequence, TheHooksLeadToTheSwapUnit) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  std::shared_ptr<SwapUnit> unit;
  EntryOptions options;
  options.afterStep = [&](EntryStep, const ProgramUnits& units) { unit = units.swapUnit; };
  options.runViewer = [&](Services&, Screen&, Document&, const SwapHooks& hooks) {
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(hooks.PrepareSwapHook(0x9FFF0, "C:\\qzswap1.$$$"));
    EXPECT_EQ(hooks.ExecSwappedHook("C:\\TOOLS\\EDIT.COM", " notes.txt"), SwapUnit::kNotRun);
    unit->swapFileInUse = true;
    unit->emsInUse = true;
    hooks.ReleaseSwapHook();
    EXPECT_FALSE(unit->swapFileInUse);
    EXPECT_FALSE(unit->emsInUse);
  };
  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document, options); });
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST(EntrySequence, TheSwapUnitsExitHandlerRunsBeforeTheOnesRegisteredEarlier) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  std::shared_ptr<SwapUnit> unit;
  std::vector<std::string> ran;
  // Registered before the entry sequence, like the host's terminal restore.
  scripted.exits.Push([&] {
    ran.push_back(unit && !unit->swapFileInUse ? "terminal after release" : "terminal before release");
  });
  EntryOptions options;
  options.afterStep = [&](EntryStep, const ProgramUnits& units) { unit = units.swapUnit; };
  options.runViewer = [&](Services&, Screen&, Document&, const SwapHooks&) { unit->swapFileInUse = true; };

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document, options); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(ran, std::vector<std::string>{"terminal after release"});
  // The handler kept the unit alive after the entry sequence was gone.
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->swapFileInUse);
  EXPECT_TRUE(scripted.exits.empty());
}

TEST(EntrySequence, WithTheRealViewerQuitsWithZeroAfterShowingTheDocument) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  bool titleShown = false;
  scripted.keys.onWait = [&] {
    const ScreenGrid& shown = scripted.display.lastPresented;
    std::string top;
    for (int x = 1; x <= ScreenGrid::kColumns; ++x) top.push_back(static_cast<char>(shown.Cell(x, 1).ch));
    titleShown = titleShown || top.find("Entry Test") != std::string::npos;
  };
  scripted.keys.PushKey('Q');

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_TRUE(titleShown);
  EXPECT_TRUE(scripted.keys.Empty());
}

TEST(EntrySequence, CtrlBreakNotesCaretCForTheShellAndEndsWith255) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  std::vector<std::string> written;
  bool chainStillWaiting = false;
  scripted.shell.onNote = [&](std::string_view text) {
    written.emplace_back(text);
    // The process has not ended yet: its exit handlers are still to run.
    chainStillWaiting = !scripted.exits.empty() && !scripted.process.exitCode.has_value();
  };
  scripted.keys.PushBreak();

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(written, std::vector<std::string>{"^C\n"});
  EXPECT_TRUE(chainStillWaiting);
}

}  // namespace
}  // namespace selfdoc
