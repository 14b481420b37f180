// Unicode cells in the console: UTF-16 through the console's cells, a wide
// character as a leading and a trailing cell, beyond the Basic Multilingual
// Plane a surrogate pair where the console takes one and U+FFFD where not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/console_display.h"
#include "platform/windows/console_key_translate.h"
#include "platform/windows/console_look.h"
#include "platform/windows/console_session.h"
#include "scripted_console.h"

namespace selfdoc {
namespace {

using testing::ScriptedConsole;

// Sends UTF-8 text through a one-row grid and returns its first count cells as the console would
// get them. Cells past the text come back as blanks in the grid's own colour, 0x07, not in the
// text's 0x1F.
std::vector<ConsoleCell> RowOf(const std::string& text, bool surrogatePairs, ConsoleGlyphs glyphs = ConsoleGlyphs::kUnicode,
                               int count = 8) {
  ScreenGrid grid(1);
  grid.PutText(1, 1, 0x1F, text);
  std::vector<ConsoleCell> out(static_cast<std::size_t>(count));
  ConsoleRowOf(grid.cells().data(), count, out.data(), true, false, glyphs, surrogatePairs);
  return out;
}

// A wide character takes two console cells, and these flags, added to the colour, tell the console
// which half a cell is.
constexpr std::uint16_t kLead = 0x1F | kConsoleLeadingHalf;
constexpr std::uint16_t kTrail = 0x1F | kConsoleTrailingHalf;

struct RowCase {
  const char* name;
  std::string text;
  bool surrogatePairs;
  ConsoleGlyphs glyphs;
  // May be shorter than the converted row, since cells beyond it are not compared, but must not be
  // longer than RowOf's default of 8.
  std::vector<ConsoleCell> start;  // the row's first cells
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowCase;
// a failure then shows the case's name instead of a dump of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ConsoleRowOfTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ConsoleRowOfTest, GivesTheConsoleCells) {
  const RowCase& c = GetParam();
  const std::vector<ConsoleCell> row = RowOf(c.text, c.surrogatePairs, c.glyphs);
  for (std::size_t i = 0; i < c.start.size(); ++i) {
    EXPECT_EQ(row[i].ch, c.start[i].ch) << "cell " << i;
    EXPECT_EQ(row[i].attr, c.start[i].attr) << "cell " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleRowOfTest,
    ::testing::Values(
        RowCase{"code page 437 as before", "a\xE2\x94\x80", false, ConsoleGlyphs::kUnicode, {{u'a', 0x1F}, {u'\u2500', 0x1F}}},
        RowCase{"CJK leads and trails", "\xE6\xB8\xAC\xE8\xA9\xA6!", false, ConsoleGlyphs::kUnicode,
                {{u'\u6E2C', kLead}, {u'\u6E2C', kTrail}, {u'\u8A66', kLead}, {u'\u8A66', kTrail}, {u'!', 0x1F}}},
        RowCase{"an emoji as a surrogate pair", "\xF0\x9F\x8F\x81x", true, ConsoleGlyphs::kUnicode,
                {{u'\xD83C', kLead}, {u'\xDFC1', kTrail}, {u'x', 0x1F}}},
        RowCase{"an emoji where the console takes no pairs", "\xF0\x9F\x8F\x81x", false, ConsoleGlyphs::kUnicode,
                {{u'\uFFFD', 0x1F}, {u' ', 0x1F}, {u'x', 0x1F}}},
        RowCase{"a ZWJ family as its first person", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", true,
                ConsoleGlyphs::kUnicode, {{u'\xD83D', kLead}, {u'\xDC68', kTrail}, {u' ', 0x07}}},
        RowCase{"a combining accent composed", "e\xCC\x81t\xCC\x81", false, ConsoleGlyphs::kUnicode,
                {{u'\u00E9', 0x1F}, {u't', 0x1F}}},  // t has no composed form: its letter alone
        RowCase{"a narrow character beyond the plane", "\xF0\x9D\x90\x80", true, ConsoleGlyphs::kUnicode,
                {{u'\uFFFD', 0x1F}, {u' ', 0x07}}},  // one cell holds one unit
        RowCase{"stand-ins where the console draws ASCII", "\xC3\xA9\xE6\xB8\xAC\xE2\x94\x80", false, ConsoleGlyphs::kAscii,
                {{u'e', 0x1F}, {u'?', 0x1F}, {u' ', 0x1F}, {u'-', 0x1F}}}));

TEST(ConsoleRowOfHalves, AWideCharacterWithoutItsOtherHalfIsBlank) {
  ScreenGrid grid(1);
  grid.PutText(1, 1, 0x1F, "\xE6\xB8\xAC\xE8\xA9\xA6");
  // The two characters take columns 1-2 and 3-4, so this x replaces the trailing half of the first
  // and leaves its leading half alone.
  grid.SetCellAt(ScreenGrid::IndexOf(2, 1), ScreenCell{'x', 0x07});  // in bytes, over the first's second half
  std::vector<ConsoleCell> row(4);
  // A count of 3 ends the row between the halves of the second character; the fourth element of
  // the vector is not asked for.
  ConsoleRowOf(grid.cells().data(), 3, row.data(), true, false, ConsoleGlyphs::kUnicode, false);
  EXPECT_EQ(row[0], (ConsoleCell{u' ', 0x1F}));
  EXPECT_EQ(row[1], (ConsoleCell{u'x', 0x07}));
  EXPECT_EQ(row[2], (ConsoleCell{u' ', 0x1F})) << "the second, cut by the row's end";
}

TEST(ConsoleSurrogatePairs, OnlyWindowsTerminalTakesThem) {
  EXPECT_TRUE(ConsoleTakesSurrogatePairs(ConsoleFacts{true, false, 437}));
  // The first fact decides: a UTF-8 code page, 65001, is not enough to allow pairs.
  EXPECT_FALSE(ConsoleTakesSurrogatePairs(ConsoleFacts{false, false, 65001}));
}

TEST(ConsoleDisplayUnicode, ACjkLineReachesTheConsole) {
  // The buffer is wider than the window and the window starts at row 100, so grid row 3 must land
  // in buffer row 102.
  ScriptedConsole console{100, 300, ConsoleRect{0, 100, 79, 124}};
  ConsoleSession session{console, {}};
  ConsoleDisplay display{session, true, ConsoleGlyphs::kUnicode, true};
  ScreenGrid grid{25};
  grid.PutText(1, 3, 0x1F, "new URL('https://\xE6\xB8\xAC\xE8\xA9\xA6') \xF0\x9F\x8F\x81");
  display.Present(grid, CursorState{});
  // A wide character shows up twice because both its cells hold the same unit, while the flag has
  // a different half in each. The ASCII start is 17 characters long, so the first wide character
  // sits in columns 17 and 18.
  EXPECT_EQ(console.Text(0, 102, 26), u"new URL('https://\u6E2C\u6E2C\u8A66\u8A66') \xD83C\xDFC1");
  EXPECT_EQ(console.At(17, 102).attr, kLead);
  EXPECT_EQ(console.At(18, 102).attr, kTrail);
}

}  // namespace
}  // namespace selfdoc

namespace selfdoc {
namespace {

// Virtual key and scan code keep their defaults, so the character and the modifiers alone decide
// the result.
ConsoleKeyRecord Typing(char16_t ch, bool down = true, std::uint32_t state = 0) {
  ConsoleKeyRecord record;
  record.down = down;
  record.ch = ch;
  record.controlState = state;
  return record;
}

TEST(TextKeyTranslator, KeysOfTheCodePageCarryTheirCharacterAndTheRestComeAsText) {
  TextKeyTranslator translator;
  const std::optional<KeyEvent> acute = translator.Translate(Typing(u'\u00E9'));
  // A character that code page 437 has gives both a key code and its Unicode value; one it lacks,
  // as below, gives text only.
  ASSERT_TRUE(acute.has_value());
  EXPECT_EQ(acute->key, Ordinary(0x82));
  EXPECT_EQ(acute->character, U'\u00E9');
  EXPECT_FALSE(acute->textOnly);
  const std::optional<KeyEvent> cjk = translator.Translate(Typing(u'\u6E2C'));
  ASSERT_TRUE(cjk.has_value());
  EXPECT_TRUE(cjk->textOnly);
  EXPECT_EQ(cjk->character, U'\u6E2C');
  EXPECT_EQ(translator.Translate(Typing(u'\u6E2C', false)), std::nullopt) << "a release types nothing";
  EXPECT_EQ(translator.Translate(Typing(u'\u20AC', true, control_state::kLeftAlt)), std::nullopt) << "Alt is no text";
  // AltGr arrives as right Alt with left Ctrl. The same euro sign that was refused with left Alt
  // is text here, so the two must be told apart by the whole combination.
  const std::optional<KeyEvent> altGr = translator.Translate(Typing(u'\u20AC', true, control_state::kRightAlt | control_state::kLeftCtrl));
  ASSERT_TRUE(altGr.has_value());
  EXPECT_EQ(altGr->character, U'\u20AC');
}

TEST(TextKeyTranslator, ASurrogatePairIsOneCharacter) {
  TextKeyTranslator translator;
  // The first half gives no event but is remembered, so both halves must go through the same
  // translator, one after the other.
  EXPECT_EQ(translator.Translate(Typing(u'\xD83C')), std::nullopt);
  const std::optional<KeyEvent> flag = translator.Translate(Typing(u'\xDFC1'));
  ASSERT_TRUE(flag.has_value());
  EXPECT_TRUE(flag->textOnly);
  EXPECT_EQ(flag->character, U'\U0001F3C1');
  // The finished pair has used up the remembered half; if it were kept, this second half would
  // give the flag again.
  EXPECT_EQ(translator.Translate(Typing(u'\xDFC1')), std::nullopt) << "a second half alone is nothing";
}

}  // namespace
}  // namespace selfdoc
