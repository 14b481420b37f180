// The mouse wheel in the text, on the scripted backend: a notch is three Down
// or Up keys, the marked block following as it does for them; a click does
// nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/block_writer.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

// Each case drives two viewers over the same 60-line document, one with wheel reports and one with
// arrow keys, and requires the same first line, block marks and screen from both. The key run is
// the reference, so no expected line number is written down. Events are queued first and Dispatch
// then consumes them, which is why state and grid are read only after it returns.
DocumentBlocks Lines(int count) {
  BlockWriter writer;
  for (int i = 1; i <= count; ++i) EXPECT_EQ(writer.addLine("line " + std::to_string(i)), WriteResult::kOk);
  return std::move(writer).Take();
}

// The position is the same in every report, so the cases differ only in the action.
KeyEvent Mouse(MouseReport::Action action) { return KeyEvent::Mouse(MouseReport{action, 40, 12}); }

struct WheelCase {
  const char* name;
  std::vector<KeyEvent> before;  // keys first (B starts a block)
  std::vector<MouseReport::Action> notches;
  std::vector<KeyEvent> sameAs;  // the keys that must leave the same screen
};

TEST(Wheel, ANotchIsThreeLinesAsTheArrowKeysMoveThem) {
  using Action = MouseReport::Action;
  const KeyEvent down = KeyEvent::Key({scan::kDown, true});
  const KeyEvent up = KeyEvent::Key({scan::kUp, true});
  const KeyEvent mark = KeyEvent::Key({'B', false});
  const KeyEvent pgDn = KeyEvent::Key({scan::kPgDn, true});
  // In the mixed case PgDn first leaves room above: three lines down and six up end three lines
  // above where PgDn stopped. From the top of the document the upward moves would be cut short.
  const std::vector<WheelCase> cases = {
      {"three notches down", {}, {Action::kWheelDown, Action::kWheelDown, Action::kWheelDown},
       std::vector<KeyEvent>(9, down)},
      {"down, then up", {pgDn}, {Action::kWheelDown, Action::kWheelUp, Action::kWheelUp},
       {pgDn, down, down, down, up, up, up, up, up, up}},
      {"up at the top stays", {down}, {Action::kWheelUp}, {down, up, up, up}},
      {"the block follows", {mark}, {Action::kWheelDown, Action::kWheelDown}, {mark, down, down, down, down, down, down}},
      {"down at the end stops there", {KeyEvent::Key({scan::kEnd, true})}, {Action::kWheelDown},
       {KeyEvent::Key({scan::kEnd, true})}},
      {"a click does nothing", {pgDn}, {Action::kPress}, {pgDn}},
  };
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness wheel(Lines(60));
    wheel.ShowFirstPage();
    for (const KeyEvent& key : c.before) wheel.scripted.keys.PushEvent(key);
    for (const Action notch : c.notches) wheel.scripted.keys.PushEvent(Mouse(notch));
    // Running out of script shows that nothing queued ended the run early; otherwise the
    // comparison below would be of half-finished runs.
    EXPECT_EQ(wheel.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);

    ViewerHarness keys(Lines(60));
    keys.ShowFirstPage();
    for (const KeyEvent& key : c.sameAs) keys.scripted.keys.PushEvent(key);
    EXPECT_EQ(keys.Dispatch().kind, RunOutcome::Kind::kScriptExhausted);

    EXPECT_EQ(wheel.state().firstLine, keys.state().firstLine);
    EXPECT_EQ(wheel.state().markActive, keys.state().markActive);
    EXPECT_EQ(wheel.state().markFirst, keys.state().markFirst);
    EXPECT_EQ(wheel.state().markLast, keys.state().markLast);
    EXPECT_TRUE(GridsEqual(wheel.grid(), keys.grid())) << wheel.Dump() << keys.Dump();
  }
}

}  // namespace
}  // namespace selfdoc
