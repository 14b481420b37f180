#include <string>
#include <vector>

#include "key_script.h"
#include "screen/keyboard.h"
#include "screen_fixture.h"

namespace selfdoc {
namespace {

class GetKeyTest : public ScreenTest {
 protected:
  Keyboard& keyboard() { return screen.keyboard; }
};

struct KeyCase {
  bool pushExtended;
  std::uint8_t code;
};

TEST_F(GetKeyTest, ExtendedFlagTellsScanCodesFromCharacters) {
  const std::vector<KeyCase> cases = {
      {true, scan::kF1}, {false, ';'}, {true, scan::kUp}, {false, 'H'}, {true, scan::kAltC}, {false, '.'},
      {false, 0},  // a NUL character is still an ordinary key here
  };
  for (const KeyCase& c : cases) {
    if (c.pushExtended) {
      scripted.keys.PushExtended(c.code);
    } else {
      scripted.keys.PushKey(c.code);
    }
  }
  for (const KeyCase& c : cases) {
    const KeyCode key = keyboard().GetKey();
    EXPECT_EQ(key.code, c.code);
    EXPECT_EQ(key.extended, c.pushExtended) << "code " << int(c.code);
  }
}

TEST_F(GetKeyTest, PresentsTheScreenBeforeWaiting) {
  screen.video.PutString(1, 1, 0x1F, "shown");
  screen.console.PlaceCursor(7, 8);
  int presentsAtWait = -1;
  scripted.keys.onWait = [&] { presentsAtWait = scripted.display.presentCount; };
  scripted.keys.PushKey('a');
  keyboard().GetKey();
  EXPECT_EQ(presentsAtWait, 1);
  EXPECT_TRUE(RowsEqual(scripted.display.lastPresented, 1, {"shown"}));
  EXPECT_EQ(scripted.display.lastCursor.x, 7);
  EXPECT_EQ(scripted.display.lastCursor.y, 8);
}

// Keys that came in together are all taken before the screen is shown once;
// a key that comes alone is shown before, as ever.
TEST_F(GetKeyTest, KeysThatCameTogetherAreShownOnceAfterTheLast) {
  std::vector<KeyEvent> burst(50, KeyEvent::Key({scan::kDown, true}));
  std::vector<int> presentsAtWait;
  scripted.keys.onWait = [&] { presentsAtWait.push_back(scripted.display.presentCount); };
  scripted.keys.PushTogether(burst);
  scripted.keys.PushKey('a');
  for (int i = 0; i < 50; ++i) {
    screen.video.PutString(1, 1, 0x1F, "key " + std::to_string(i + 1) + " ");
    EXPECT_EQ(keyboard().GetKey(), (KeyCode{scan::kDown, true}));
  }
  EXPECT_EQ(keyboard().GetKey(), (KeyCode{'a', false}));
  ASSERT_EQ(presentsAtWait.size(), 51u);
  EXPECT_EQ(presentsAtWait.front(), 1) << "shown before the burst's first key";
  for (std::size_t i = 1; i < 50; ++i) EXPECT_EQ(presentsAtWait[i], 1) << "nothing shown inside the burst, key " << i + 1;
  EXPECT_EQ(presentsAtWait.back(), 2) << "shown once after the burst";
  EXPECT_TRUE(RowsEqual(scripted.display.lastPresented, 1, {"key 50"}));
}

TEST_F(GetKeyTest, AStreamThatNeverPausesIsStillShown) {
  std::vector<KeyEvent> stream(3 * Keyboard::kKeysUnshownMax, KeyEvent::Key({'x', false}));
  scripted.keys.PushTogether(stream);
  for (std::size_t i = 0; i < stream.size(); ++i) keyboard().GetKey();
  EXPECT_EQ(scripted.display.presentCount, 3);
}

TEST_F(GetKeyTest, ResizeFollowsTheDisplayAndKeepsWaiting) {
  screen.console.SetWindow(2, 24);
  int handled = 0;
  int rowsSeenByHandler = 0;
  keyboard().SetResizeHandler([&] {
    ++handled;
    rowsSeenByHandler = grid().rows();
    screen.video.WriteCentered(1, 80, grid().rows(), 15, 1, "redrawn");
  });
  scripted.keys.PushResize(43);
  scripted.keys.PushKey('x');
  const KeyCode key = keyboard().GetKey();
  EXPECT_EQ(key.code, 'x');
  EXPECT_FALSE(key.extended);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(rowsSeenByHandler, 43);
  EXPECT_EQ(grid().rows(), 43);
  EXPECT_EQ(screen.console.WindowTop(), 1);
  EXPECT_EQ(screen.console.WindowBottom(), 43);
  // The redrawn screen was shown before the wait went on.
  EXPECT_EQ(scripted.display.presentCount, 2);
  EXPECT_EQ(scripted.display.lastPresented.rows(), 43);
  EXPECT_TRUE(TextAt(scripted.display.lastPresented, 37, 43, "redrawn"));
}

// Ctrl-Z stops the program; when it goes on, the host reports a resize and
// the screen is drawn again through the resize handler.
TEST_F(GetKeyTest, CtrlZSuspendsAndIsNoKey) {
  int redrawn = 0;
  keyboard().SetResizeHandler([&] { ++redrawn; });
  PushKeys(scripted.keys, "{Ctrl-Z}");
  scripted.keys.PushResize(25);
  scripted.keys.PushKey('x');
  EXPECT_EQ(keyboard().GetKey(), (KeyCode{'x', false}));
  EXPECT_EQ(scripted.process.suspendCount, 1);
  EXPECT_EQ(redrawn, 1);
}

TEST_F(GetKeyTest, MouseReportsComeOnlyToThoseWhoAskForThem) {
  PushKeys(scripted.keys, "{WheelDown}a{Click}b");
  EXPECT_EQ(keyboard().GetKey(), (KeyCode{'a', false}));
  EXPECT_EQ(keyboard().GetKey(), (KeyCode{'b', false}));
  PushKeys(scripted.keys, "{WheelUp}c");
  const Keyboard::KeyOrMouse wheel = keyboard().GetKeyOrMouse();
  ASSERT_TRUE(wheel.mouse.has_value());
  EXPECT_EQ(*wheel.mouse, (MouseReport{MouseReport::Action::kWheelUp, 10, 5}));
  const Keyboard::KeyOrMouse key = keyboard().GetKeyOrMouse();
  EXPECT_FALSE(key.mouse.has_value());
  EXPECT_EQ(key.key, (KeyCode{'c', false}));
}

TEST_F(GetKeyTest, ResizeToFewerRowsKeepsTheCellsThatFit) {
  screen.video.PutString(1, 10, 0x07, "kept");
  screen.video.PutString(1, 25, 0x07, "lost");
  scripted.keys.PushResize(12);
  scripted.keys.PushKey('q');
  keyboard().GetKey();
  EXPECT_EQ(grid().rows(), 12);
  EXPECT_TRUE(RowsEqual(grid(), 10, {"kept"}));
  EXPECT_EQ(screen.console.WindowBottom(), 12);
}

TEST_F(GetKeyTest, BreakGivesTheTerminalBackWritesCaretCAndEndsWith255) {
  std::vector<std::string> order;
  keyboard().SetBreakHandler([&] { order.push_back("terminal back"); });
  scripted.shell.onNote = [&](std::string_view text) { order.push_back(std::string(text)); };
  scripted.keys.PushBreak();
  scripted.keys.PushKey('a');  // never read
  const RunOutcome outcome = scripted.Run([&] { keyboard().GetKey(); });
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 255);
  EXPECT_EQ(scripted.process.exitCode, 255);
  EXPECT_EQ(order, (std::vector<std::string>{"terminal back", "^C\n"}));
  EXPECT_EQ(scripted.keys.Pending(), 1u);
}

TEST_F(GetKeyTest, BreakInsideTheLineEditorEndsTheProgram) {
  PushKeys(scripted.keys, "ab");
  scripted.keys.PushBreak();
  const RunOutcome outcome = scripted.Run([&] { keyboard().EditLine(1, 1, 10, ""); });
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(outcome.exitCode, 255);
}

// A character that a terminal in eight-bit meta mode sent for Alt and a key:
// the Alt key where commands are read. Where a line is typed it is the
// character, which no field takes (they hold space to the right brace): the
// field keeps its text, the Alt key does nothing there, and the edit goes on.
// A character the code page has is a key pressed, so the offered text is no
// longer replaced by what follows; one it lacks is passed over.
struct EighthBitCase {
  const char* what;
  KeyEvent event;
  KeyCode command;
  const char* edited;  // "abc" offered, then the event, "x" and Enter
};

const EighthBitCase kEighthBitCases[] = {
    {"a-tilde", KeyEvent::EighthBitAlt({scan::kAltC, true}, std::nullopt), {scan::kAltC, true}, "x"},
    {"e-acute", KeyEvent::EighthBitAlt({0x17, true}, 0x82), {0x17, true}, "abcx"},
    {"plus-minus", KeyEvent::EighthBitAlt({0x78, true}, 0xF1), {0x78, true}, "abcx"},
};

TEST_F(GetKeyTest, EighthBitAltIsAltInCommandsAndNothingTheFieldTakesInTypedText) {
  for (const EighthBitCase& c : kEighthBitCases) {
    scripted.keys.PushEvent(c.event);
    EXPECT_EQ(keyboard().GetKey(), c.command) << c.what;
    scripted.keys.PushEvent(c.event);
    PushKeys(scripted.keys, "x{Enter}");
    const auto [text, exitKey] = keyboard().EditLine(1, 1, 10, "abc");
    EXPECT_EQ(text.str(), c.edited) << c.what;
    EXPECT_EQ(exitKey, (KeyCode{key::kEnter, false})) << c.what << ": the edit ended on Enter only";
    EXPECT_TRUE(scripted.keys.Empty()) << c.what;
  }
}

TEST_F(GetKeyTest, AnEighthBitCharacterWithoutAGlyphIsSkippedInTheLineEditor) {
  // The a-tilde is no character of the code page: skipped, so the x after it
  // is the first key and replaces the offered text, as typing does; read as
  // Alt-C it would have kept the text.
  scripted.keys.PushEvent(KeyEvent::EighthBitAlt({scan::kAltC, true}, std::nullopt));
  PushKeys(scripted.keys, "x{Enter}");
  EXPECT_EQ(keyboard().EditLine(1, 1, 10, "abc").text.str(), "x");
}

TEST_F(GetKeyTest, KeyWaitingNeverBlocks) {
  EXPECT_FALSE(keyboard().KeyWaiting());
  scripted.keys.PushKey(key::kEsc);
  EXPECT_TRUE(keyboard().KeyWaiting());
  EXPECT_TRUE(keyboard().KeyWaiting());  // polling takes nothing
  EXPECT_EQ(keyboard().GetKey().code, 27);
  EXPECT_FALSE(keyboard().KeyWaiting());
}

TEST_F(GetKeyTest, PollKeyTakesAWaitingKeyAndNeverWaits) {
  int handled = 0;
  keyboard().SetResizeHandler([&] { ++handled; });
  EXPECT_EQ(keyboard().PollKey(), std::nullopt) << "nothing waiting";
  scripted.keys.PushResize(30);
  EXPECT_EQ(keyboard().PollKey(), std::nullopt) << "a resize alone gives no key";
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(grid().rows(), 30);
  scripted.keys.PushResize(40);
  scripted.keys.PushExtended(scan::kDown);
  EXPECT_EQ(keyboard().PollKey(), (KeyCode{scan::kDown, true}));
  EXPECT_EQ(handled, 2);
  scripted.keys.PushPause();
  scripted.keys.PushKey('a');
  EXPECT_EQ(keyboard().PollKey(), std::nullopt) << "behind a pause no key is waiting";
  EXPECT_EQ(scripted.keys.waitCount, 3);
}

}  // namespace
}  // namespace selfdoc
