/*
 * Runs the entry sequence on scripted services and checks what reaches the display, the program
 * runner, the expanded memory and the exit chain. A test queues its keys, calls RunEntrySequence
 * inside scripted.Run, then reads the outcome and the state the scripted parts have recorded. What
 * holds only while the sequence runs is caught by callbacks such as onWait, onRun and onNote, so
 * they are set before Run. Two tests put their own function in EntryOptions::runViewer and receive
 * the swap hooks directly; the others drive the viewer with keys.
 */
#include "frame/entry_sequence.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "support/image_builder.h"
#include "support/scripted_backend.h"

namespace selfdoc {
namespace {

Document SmallDocument() {
  fixtures::FixtureDocument doc;
  doc.title = "Entry Test";
  doc.AddLines(40);
  return doc.Build();
}

// The top of a small image in the arena, for the swap hooks.
std::uintptr_t ImageTop(Services& services) {
  return reinterpret_cast<std::uintptr_t>(services.programs.arena.Start()) + 4096;
}

// The cursor's first and last scan lines.
std::pair<int, int> Shape(const CursorState& cursor) { return {cursor.start, cursor.end}; }

struct DisplayKindCase {
  const char* name;
  bool colour;
  TextAttr fieldAttr;       // the find prompt's field
  CursorState editCursor;   // the cursor's shape in the field
  CursorState askCursor;    // and at the quit question
};

class EntrySequenceOnDisplay : public ::testing::TestWithParam<DisplayKindCase> {};

// The screen units start on the display's kind: the line editor's field and
// the cursor's shape, in a field and at a question, are those of a colour or
// a monochrome display.
TEST_P(EntrySequenceOnDisplay, ThePromptsFieldAndTheCursorFollowTheDisplaysKind) {
  const DisplayKindCase& c = GetParam();
  ScriptedServices scripted;
  scripted.display.SetShowsColour(c.colour);
  Document document = SmallDocument();
  std::optional<TextAttr> fieldAttr;
  std::optional<CursorState> editCursor, askCursor;
  // Four keys are queued below, so the number still pending tells which moment this is: 3 once F
  // is taken, 1 once both Escs are. A key added to the script shifts these numbers, and the
  // optionals would then stay empty or hold another moment's state.
  scripted.keys.onWait = [&] {
    const CursorState cursor = scripted.display.lastCursor;
    if (scripted.keys.Pending() == 3) {  // the find prompt is open
      editCursor = cursor;
      // The cell under the cursor lies in the prompt's field, so its attribute is the field's.
      fieldAttr = scripted.display.lastPresented.Cell(cursor.x, cursor.y).attr;
    }
    if (scripted.keys.Pending() == 1) askCursor = cursor;  // "Quit?"
  };
  scripted.keys.PushKey('F');
  scripted.keys.PushEsc();  // leaves the prompt
  scripted.keys.PushEsc();  // asks whether to quit
  scripted.keys.PushKey('Y');

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(fieldAttr, c.fieldAttr);
  // Stops here if either moment was missed, since the lines below dereference both optionals.
  ASSERT_TRUE(editCursor && askCursor);
  EXPECT_EQ(Shape(*editCursor), Shape(c.editCursor)) << "in the field";
  EXPECT_EQ(Shape(*askCursor), Shape(c.askCursor)) << "at the question";
}

// The case's name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EntrySequenceOnDisplay,
    ::testing::Values(DisplayKindCase{"Colour", true, 0x1F, {.start = 6, .end = 7}, {.start = 6, .end = 7}},
                      DisplayKindCase{"Monochrome", false, 0x70, {.start = 12, .end = 13}, {.start = 12, .end = 13}}),
    [](const ::testing::TestParamInfo<DisplayKindCase>& param) { return std::string(param.param.name); });

// A program named in the text runs with the viewer swapped out to expanded
// memory, which the swap unit gives back after the run.
TEST(EntrySequence, AProgramInTheTextRunsWithTheViewerInExpandedMemory) {
  ScriptedServices scripted;
  scripted.files.AddDirectory("/tmp");
  scripted.files.AddFile("/bin/tool", "");
  // The text names just "tool"; this directory makes it the "/bin/tool" expected below.
  scripted.environment.variables["PATH"] = "/bin";
  fixtures::FixtureDocument doc;
  doc.title = "Entry Test";
  doc.AddLine("[X-P:tool]Run the tool");
  doc.AddLines(40);
  Document document = doc.Build();
  bool swappedOut = false;
  // The swapped-out state has to be read while the program runs: by the time Run returns, the
  // memory has been freed again and the checks below could not see it.
  scripted.programs.runner.onRun = [&](const RunRecord&) {
    swappedOut = scripted.programs.arena.givenBack && scripted.programs.expandedMemory.allocations.size() == 1;
    return 0;
  };
  scripted.keys.PushKey('X');
  scripted.keys.PushKey('Q');

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
  // An assertion, because the next line indexes the first run.
  ASSERT_EQ(scripted.programs.runner.runs.size(), 1u);
  EXPECT_EQ(scripted.programs.runner.runs[0].path, "/bin/tool");
  EXPECT_TRUE(swappedOut) << "the viewer's image was in expanded memory while the program ran";
  EXPECT_TRUE(scripted.programs.swapFiles.freeSpaceAsked.empty()) << "no swap file was considered";
  // One allocation, one free: the unit's exit handler must not free the area a second time after
  // the run has given it back.
  EXPECT_EQ(scripted.programs.expandedMemory.freeCount, 1);
}

// The three hooks must share one unit's state, which the calls below walk through: running is
// refused before a prepare, a second prepare is refused while the area is held, and the release
// makes a new prepare possible.
TEST(EntrySequence, TheHooksLeadToOneSwapUnit) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  bool ran = false;
  EntryOptions options;
  options.runViewer = [&](Services& services, Screen&, Document&, const SwapHooks& hooks) {
    ran = true;
    // A failed assertion leaves this function only, not the whole test; ran is set before it, so
    // the check after Run still tells whether the viewer was reached.
    ASSERT_TRUE(hooks.ExecSwappedHook && hooks.PrepareSwapHook && hooks.ReleaseSwapHook);
    EXPECT_EQ(hooks.ExecSwappedHook("/bin/tool", ""), SwapUnit::kNotRun) << "nothing prepared yet";
    EXPECT_TRUE(hooks.PrepareSwapHook(ImageTop(services), "/tmp/qzswap1.$$$"));
    EXPECT_FALSE(hooks.PrepareSwapHook(ImageTop(services), "/tmp/qzswap1.$$$")) << "the unit holds its area";
    // The argument text starts with a blank, as a command tail does; the runner must receive the
    // single argument "notes.txt" without it.
    EXPECT_EQ(hooks.ExecSwappedHook("/bin/tool", " notes.txt"), 0);
    hooks.ReleaseSwapHook();
    EXPECT_EQ(scripted.programs.expandedMemory.freeCount, 1);
    EXPECT_TRUE(hooks.PrepareSwapHook(ImageTop(services), "/tmp/qzswap1.$$$")) << "free again after the release";
    hooks.ReleaseSwapHook();
  };
  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document, options); });
  EXPECT_TRUE(ran);
  EXPECT_EQ(outcome.exitCode, 0);
  // One run although ExecSwappedHook was called twice: the call before the prepare must not reach
  // the runner.
  ASSERT_EQ(scripted.programs.runner.runs.size(), 1u);
  EXPECT_EQ(scripted.programs.runner.runs[0].arguments, std::vector<std::string>{"notes.txt"});
}

TEST(EntrySequence, TheSwapUnitsExitHandlerRunsBeforeTheOnesRegisteredEarlier) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  std::vector<std::string> ran;
  // Registered before the entry sequence, like the host's terminal restore.
  scripted.exits.Push([&] {
    // Exit handlers run last registered first, so this one comes after the swap unit's. A free
    // count of 1 at this point proves that the area was released before it; with the order
    // reversed the count would still be 0.
    ran.push_back(scripted.programs.expandedMemory.freeCount == 1 ? "terminal after release"
                                                                   : "terminal before release");
  });
  EntryOptions options;
  // The viewer ends with the swap area still held.
  options.runViewer = [&](Services& services, Screen&, Document&, const SwapHooks& hooks) {
    // There is no release after this, which leaves the exit handler as the one that has to free
    // the area.
    ASSERT_TRUE(hooks.PrepareSwapHook(ImageTop(services), "/tmp/qzswap1.$$$"));
  };

  const RunOutcome outcome = scripted.Run([&] { RunEntrySequence(scripted.services(), document, options); });

  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(ran, std::vector<std::string>{"terminal after release"});
  EXPECT_TRUE(scripted.exits.empty());
}

TEST(EntrySequence, WithTheRealViewerQuitsWithZeroAfterShowingTheDocument) {
  ScriptedServices scripted;
  Document document = SmallDocument();
  bool titleShown = false;
  // Reads the top row each time the viewer waits for a key. The result is kept once true, so a
  // later screen without the title cannot undo it; columns and rows count from 1.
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
  // The order matters here, so the state is taken at the moment of the note: handlers still
  // registered and no exit code set. After Run it would be too late to tell.
  scripted.shell.onNote = [&](std::string_view text) {
    // Copies the characters, as a string_view does not own them and the check comes after the run.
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
