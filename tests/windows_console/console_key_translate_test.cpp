// Console input records into the PC keys the viewer reads.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/windows/console_key_translate.h"

namespace selfdoc {
namespace {

using namespace control_state;

// Most rows press the left-hand modifier; the right-hand flags appear where the side matters or to
// show that it does not, as in Ctrl-PgUp with kRightCtrl.
constexpr std::uint32_t kCtrl = kLeftCtrl;
constexpr std::uint32_t kAlt = kLeftAlt;

// An empty expected means that the record must give no event at all, which is not the same as an
// event with a zero code.
struct KeyCase {
  const char* name;
  ConsoleKeyRecord record;
  std::optional<KeyCode> expected;
};

// The values go into the record by position, so they must follow its field order. The first one is
// the down flag, which the release test below clears again on a finished record.
ConsoleKeyRecord Record(std::uint16_t vk, std::uint16_t scanCode, char16_t ch = 0, std::uint32_t state = 0) {
  return ConsoleKeyRecord{true, 1, vk, scanCode, ch, state};
}

// The flag decides how the code is read: Plain('a') is a character, while Ext(0x32) for Alt-M is
// the key's scan code, whatever letter is printed on it.
KeyCode Ext(std::uint8_t code) { return KeyCode{code, true}; }
KeyCode Plain(std::uint8_t code) { return KeyCode{code, false}; }

TEST(ConsoleKeyTranslate, RecordsBecomeThePcKeyCodes) {
  // The rows cover what decides a code when the fields disagree. Shift-Tab has the character of
  // Tab but must become an extended code, and Home and F12 must work from the virtual key when the
  // scan code is 0. Alt with the digit row counts from the key 1: Alt-= has scan code 0x0D and 1
  // has 0x02, so the code is kAltDigitRow + 11. Right Alt together with left Ctrl is AltGr, so its
  // typed character counts and not the Alt code that right Alt alone gives.
  const KeyCase cases[] = {
      {"a", Record('A', 0x1E, u'a'), Plain('a')},
      {"Q", Record('Q', 0x10, u'Q', kShift), Plain('Q')},
      {"e acute (code page 437 82h)", Record(0, 0x12, u'\u00E9'), Plain(0x82)},
      {"euro sign: not in code page 437", Record(0, 0x12, u'\u20AC'), std::nullopt},
      {"Enter", Record(0x0D, 0x1C, u'\r'), Plain(key::kEnter)},
      {"Esc without a character", Record(0x1B, 0x01, 0), Plain(key::kEsc)},
      {"Esc", Record(0x1B, 0x01, u'\x1b'), Plain(key::kEsc)},
      {"Backspace", Record(0x08, 0x0E, u'\b'), Plain(key::kBackspace)},
      {"Tab", Record(0x09, 0x0F, u'\t'), Plain(key::kTab)},
      {"Shift-Tab", Record(0x09, 0x0F, u'\t', kShift), Ext(scan::kShiftTab)},
      {"Ctrl-S", Record('S', 0x1F, u'\x13', kCtrl), Plain(key::kCtrlS)},
      {"Ctrl-L without a character", Record('L', 0x26, 0, kCtrl), Plain(key::kCtrlL)},
      {"Down", Record(0x28, 0x50, 0, kEnhanced), Ext(scan::kDown)},
      {"Down on the keypad, Num Lock off", Record(0x28, 0x50), Ext(scan::kDown)},
      {"PgDn", Record(0x22, 0x51), Ext(scan::kPgDn)},
      {"Shift-PgDn reads as PgDn", Record(0x22, 0x51, 0, kShift), Ext(scan::kPgDn)},
      {"Home without a scan code", Record(0x24, 0), Ext(scan::kHome)},
      {"Ctrl-Left", Record(0x25, 0x4B, 0, kCtrl | kEnhanced), Ext(scan::kCtrlLeft)},
      {"Ctrl-PgUp", Record(0x21, 0x49, 0, kRightCtrl), Ext(scan::kCtrlPgUp)},
      {"Ctrl-End", Record(0x23, 0x4F, 0, kCtrl), Ext(scan::kCtrlEnd)},
      {"Alt-Down", Record(0x28, 0x50, 0, kAlt), Ext(scan::kAltDown)},
      {"Alt-Del", Record(0x2E, 0x53, 0, kAlt), Ext(scan::kAltDel)},
      {"Keypad 5, Num Lock off", Record(0x0C, 0x4C), Ext(scan::kKeypad5)},
      {"Keypad 8, Num Lock on: a digit", Record(0x68, 0x48, u'8'), Plain('8')},
      {"F1", Record(0x70, 0x3B), Ext(scan::kF1)},
      {"F10", Record(0x79, 0x44), Ext(scan::kF10)},
      {"F11", Record(0x7A, 0x57), Ext(scan::FunctionKey(11))},
      {"F12 without a scan code", Record(0x7B, 0), Ext(scan::FunctionKey(12))},
      {"Shift-F1", Record(0x70, 0x3B, 0, kShift), Ext(scan::kShiftF1)},
      {"Ctrl-F5", Record(0x74, 0x3F, 0, kCtrl), Ext(scan::FunctionKey(5, scan::Modifier::kCtrl))},
      {"Alt-F4", Record(0x73, 0x3E, 0, kAlt), Ext(scan::FunctionKey(4, scan::Modifier::kAlt))},
      {"Alt-C", Record('C', 0x2E, u'c', kAlt), Ext(scan::kAltC)},
      {"Alt-Q (right Alt)", Record('Q', 0x10, u'q', kRightAlt), Ext(scan::kAltTopRow)},
      {"Alt-M", Record('M', 0x32, u'm', kAlt), Ext(0x32)},
      {"Alt-1", Record('1', 0x02, u'1', kAlt), Ext(scan::kAltDigitRow)},
      {"Alt-=", Record(0xBB, 0x0D, u'=', kAlt), Ext(scan::kAltDigitRow + 11)},
      {"Alt-comma: no PC code", Record(0xBC, 0x33, u',', kAlt), std::nullopt},
      {"AltGr-Q types @ on a German keyboard", Record('Q', 0x10, u'@', kRightAlt | kLeftCtrl), Plain('@')},
      {"Shift alone", Record(0x10, 0x2A), std::nullopt},
      {"Ctrl alone", Record(0x11, 0x1D, 0, kCtrl), std::nullopt},
      {"Alt alone", Record(0x12, 0x38, 0, kAlt), std::nullopt},
      {"Caps Lock", Record(0x14, 0x3A), std::nullopt},
      {"half of a character beyond the plane", Record(0, 0, u'\xD83D'), std::nullopt},
  };
  for (const KeyCase& c : cases) {
    const std::optional<KeyEvent> event = TranslateKey(c.record);
    // Rows without an expected key end here, before anything dereferences the event or the
    // expectation.
    if (!c.expected) {
      EXPECT_FALSE(event.has_value()) << c.name;
      continue;
    }
    // ASSERT leaves the whole test, so the rows after a failing one are not run; it is needed
    // because the next checks read through the optional.
    ASSERT_TRUE(event.has_value()) << c.name;
    EXPECT_EQ(event->kind, KeyEvent::Kind::kKey) << c.name;
    // The braces turn the code into an int so that a failure prints a number; a byte would be
    // streamed as a character.
    EXPECT_EQ(event->key, *c.expected) << c.name << ": got " << int{event->key.code} << " extended "
                                       << event->key.extended;
  }
}

TEST(ConsoleKeyTranslate, ReleasesAreNotKeysAndCtrlCIsCtrlBreak) {
  ConsoleKeyRecord release = Record('A', 0x1E, u'a');
  release.down = false;
  EXPECT_FALSE(TranslateKey(release).has_value());
  // Ctrl-C has its own event kind, unlike Ctrl-S and Ctrl-L in the table, which stay ordinary
  // keys.
  const std::optional<KeyEvent> ctrlC = TranslateKey(Record('C', 0x2E, u'\x03', kCtrl));
  ASSERT_TRUE(ctrlC.has_value());
  EXPECT_EQ(ctrlC->kind, KeyEvent::Kind::kBreak);
}

TEST(MouseTranslator, WheelNotchesAndPressesOfTheFirstButtonAtGridCells) {
  // The window is 80 columns by 25 rows and starts at buffer row 100. Grid cells count from 1, so
  // buffer cell (10, 104) is 10 - 0 + 1 = 11 across and 104 - 100 + 1 = 5 down.
  const ConsoleRect window{0, 100, 79, 124};
  // One translator serves all the calls because it remembers whether the button is held; the order
  // of the calls below is part of the test.
  MouseTranslator mouse;
  constexpr std::uint32_t kWheeled = 0x4;
  constexpr std::uint32_t kMoved = 0x1;
  EXPECT_EQ(mouse.Translate({10, 104, 120u << 16, kWheeled}, window),
            (MouseReport{MouseReport::Action::kWheelUp, 11, 5}));
  // The upper 16 bits are a signed wheel distance: 0xFF88 is -120, one notch towards the user,
  // where the 120 above is one notch away.
  EXPECT_EQ(mouse.Translate({10, 104, 0xFF88u << 16, kWheeled}, window),
            (MouseReport{MouseReport::Action::kWheelDown, 11, 5}));
  EXPECT_EQ(mouse.Translate({0, 100, 0x1, 0}, window), (MouseReport{MouseReport::Action::kPress, 1, 1}));
  EXPECT_FALSE(mouse.Translate({1, 100, 0x1, kMoved}, window).has_value()) << "dragging is no press";
  EXPECT_FALSE(mouse.Translate({1, 100, 0x1, 0}, window).has_value()) << "still held: pressed once";
  // The release has to come before the last press, or that press would count as the same button
  // still held.
  EXPECT_FALSE(mouse.Translate({1, 100, 0x0, 0}, window).has_value()) << "a release";
  EXPECT_FALSE(mouse.Translate({1, 100, 0x2, 0}, window).has_value()) << "the second button";
  EXPECT_EQ(mouse.Translate({79, 124, 0x1, 0}, window), (MouseReport{MouseReport::Action::kPress, 80, 25}));
}

}  // namespace
}  // namespace selfdoc
