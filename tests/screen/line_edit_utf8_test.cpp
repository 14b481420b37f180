// A field of UTF-8 text: any character the terminal sends is typed (é, ü,
// 測, ~), positions are clusters (a letter with its accent is one), the
// width counts cells, and what the field shows is drawn by cells.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "key_script.h"
#include "platform/unicode/cp437_text.h"
#include "platform/unicode/utf8.h"
#include "screen/line_edit.h"
#include "screen_fixture.h"

namespace selfdoc {
namespace {

// Keys as a UTF-8 terminal's reader gives them: ASCII and the characters of
// code page 437 as their key with the character, the others as text alone;
// named keys in braces as KeyScript reads them.
std::vector<KeyEvent> Utf8Keys(std::string_view script) {
  std::vector<KeyEvent> events;
  while (!script.empty()) {
    if (script.front() == '{') {
      // A brace in a script has to be closed, because close + 1 measures both the name handed to
      // KeyScript and the part removed. An opening brace therefore can't be typed as text here.
      const std::size_t close = script.find('}');
      for (const KeyEvent& event : KeyScript(script.substr(0, close + 1))) events.push_back(event);
      script.remove_prefix(close + 1);
      continue;
    }
    // length is the number of bytes the character took, so the script moves on by whole
    // characters: one byte for a, two for é, three for 測.
    const DecodedCodePoint decoded = DecodeUtf8At(script, 0);
    script.remove_prefix(decoded.length);
    // ü has a byte in code page 437 and becomes a key carrying its character. 測 has none and
    // becomes text without a key, which is the difference the code page fields below depend on.
    const std::optional<std::uint8_t> byte = Cp437ByteOf(decoded.ch);
    events.push_back(byte ? KeyEvent::Key(Ordinary(*byte), decoded.ch) : KeyEvent::Text(decoded.ch));
  }
  return events;
}

const std::string kCjk = "\xE6\xB8\xAC";    // 測
const std::string kCjk2 = "\xE8\xA9\xA6";   // 試
const std::string kEAcute = "\xC3\xA9";     // é
const std::string kAcute = "\xCC\x81";      // a combining acute accent

// pos counts clusters and column counts cells, both from 1. They part as soon as a wide character
// stands before the cursor: after 測 and x the position is 3 and the column 4.
struct Utf8EditCase {
  const char* name;
  std::string initial;
  int maxLen;
  bool insertMode;
  std::string keys;
  std::string text;  // after the keys
  int pos;
  int column;
};

void PrintTo(const Utf8EditCase& c, std::ostream* os) { *os << c.name; }

// In the first row é, ü, 測 and ~ are four clusters in 1 + 1 + 2 + 1 cells, so the position is 5
// and the column 6. The width is spent in cells as well: "abc" in a field of 4 has one cell left
// and 測 needs two, so it is refused. When "ab" and 測 fill the 4 cells, the cursor goes back to the
// first cell of 測, position and column 3.
const std::vector<Utf8EditCase> kUtf8Cases = {
    {"typing replaces the offer", "alt", 8, true, kEAcute + "\xC3\xBC" + kCjk + "~", kEAcute + "\xC3\xBC" + kCjk + "~", 5, 6},
    {"a tilde is text", "", 8, true, "a~b", "a~b", 4, 4},
    {"a wide character moves the cursor two cells", "", 8, true, kCjk + "x", kCjk + "x", 3, 4},
    {"an accent joins the letter before it", "", 8, true, "e" + kAcute + "x", "e" + kAcute + "x", 3, 3},
    {"Left passes a whole cluster", "", 8, true, "ae" + kAcute + "{Left}{Left}X", "Xae" + kAcute, 2, 2},
    {"Backspace takes a letter with its accent", "", 8, true, "ae" + kAcute + "b{Left}{BS}", "ab", 2, 2},
    {"Del takes a wide character whole", kCjk + kCjk2, 8, true, "{Home}{Del}", kCjk2, 1, 1},
    {"Right steps over a wide character", kCjk + "ab", 8, true, "{Home}{Right}", kCjk + "ab", 2, 3},
    {"a wide character that does not fit is refused", "abc", 4, true, "{End}" + kCjk, "abc", 4, 4},
    {"a full field keeps the cursor on the last cluster", "ab", 4, true, "{End}" + kCjk, "ab" + kCjk, 3, 3},
    {"End on a full field stands on the last", kCjk + kCjk2, 4, true, "{Home}{End}", kCjk + kCjk2, 2, 3},
    {"overwrite replaces a cluster", "ae" + kAcute + "c", 8, false, "{Home}{Right}" + kCjk, "a" + kCjk + "c", 3, 4},
    {"Esc brings the offer back", kCjk, 8, true, "xyz{Esc}", kCjk, 2, 3},
    {"controls are no text", "", 8, true, "a{Tab}b", "ab", 3, 3},
};

class LineEditUtf8Test : public ::testing::TestWithParam<Utf8EditCase> {};

TEST_P(LineEditUtf8Test, KeysGiveTextPositionAndColumn) {
  const Utf8EditCase& c = GetParam();
  LineEdit edit(c.initial, c.maxLen, c.insertMode, FieldText::kUtf8);
  // Both halves of the event are passed on, since a character outside code page 437 is carried by
  // the character alone.
  for (const KeyEvent& event : Utf8Keys(c.keys)) edit.Press(event.key, event.character);
  EXPECT_EQ(edit.text().str(), c.text);
  EXPECT_EQ(edit.pos(), c.pos);
  EXPECT_EQ(edit.cursorColumn(), c.column);
  // Holds for full fields too, where the cursor stands on the last cluster instead of behind it.
  EXPECT_LE(edit.cursorColumn(), c.maxLen);
}

std::string CaseName(const ::testing::TestParamInfo<Utf8EditCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditUtf8Test, ::testing::ValuesIn(kUtf8Cases), CaseName);

// With 0 as the character the text has to come from the key's byte: 81h gives ü and DBh the full
// block, each stored as UTF-8.
TEST(LineEditUtf8, AKeyOfACodePage437ByteTypesItsGlyph) {
  LineEdit edit("", 8, true, FieldText::kUtf8);
  edit.Press(Ordinary(0x81), 0);
  edit.Press(Ordinary(0xDB), 0);
  EXPECT_EQ(edit.text().str(), "\xC3\xBC\xE2\x96\x88");  // ü and the full block
}

// The invalid byte turns into one replacement character, so a, b and U+FFFD take three cells. 測
// would need cells 4 and 5 of a field that has 4. The cut falls there, and the c behind it is
// dropped as well although it alone would fit.
TEST(LineEditUtf8, TheOfferIsMadeValidAndCutToTheField) {
  LineEdit edit("ab\xFF" + kCjk + "cd", 4, true, FieldText::kUtf8);
  EXPECT_EQ(edit.text().str(), "ab\xEF\xBF\xBD");  // U+FFFD, and 測 would pass the fourth cell
  EXPECT_EQ(edit.pos(), 4);
}

TEST(LineEditUtf8, ACodePage437FieldStillRefusesWhatItAlwaysRefused) {
  // Without a fourth argument the field holds code page 437 text, where the editable range ends at
  // the right brace.
  LineEdit edit("", 8, true);
  for (const KeyEvent& event : Utf8Keys("a~" + kEAcute)) edit.Press(event.key, event.character);
  EXPECT_EQ(edit.text().str(), "a") << "tilde and bytes past the right brace are no text there";
}

// Whole edits through the keyboard, checked on the grid, where the tests above ask LineEdit alone.
class Utf8FieldTest : public ScreenTest {};

TEST_F(Utf8FieldTest, EditLineTakesAnyCharacterAndDrawsItByCells) {
  screen.console.SetAttr(0x1F);
  // From column 10 the text puts 測 in 17 and 18 and the tilde in 19. {Left} steps onto the tilde
  // and {BS} takes 測, so the tilde moves to 17, where the cursor stays, and 18 and 19 have to be
  // blanked. The field ends at column 21.
  for (const KeyEvent& event : Utf8Keys("Z\xC3\xBCrich " + kCjk + "~{Left}{BS}{Enter}")) scripted.keys.PushEvent(event);
  const auto [result, exitKey] = screen.keyboard.EditLine(10, 5, 12, "old", FieldText::kUtf8);
  EXPECT_EQ(result.str(), "Z\xC3\xBCrich ~");
  EXPECT_EQ(exitKey.code, key::kEnter);
  EXPECT_EQ(screen.console.WhereX(), 17) << "before the tilde";
  EXPECT_EQ(CellText(grid().Cell(11, 5)), "\xC3\xBC");
  EXPECT_EQ(grid().Cell(11, 5).attr, 0x1F);
  EXPECT_EQ(grid().Cell(17, 5), (ScreenCell{'~', 0x1F}));
  EXPECT_EQ(grid().Cell(18, 5), (ScreenCell{' ', 0x1F})) << "the wide character's cells blanked";
  EXPECT_EQ(grid().Cell(19, 5), (ScreenCell{' ', 0x1F}));
  EXPECT_EQ(grid().Cell(22, 5), ScreenCell{}) << "nothing past the field";
}

TEST_F(Utf8FieldTest, ACodePage437FieldPassesOverCharactersItCannotHold) {
  // 測 comes first: it is no first key, so x still replaces the offer.
  for (const KeyEvent& event : Utf8Keys(kCjk + "x{Enter}")) scripted.keys.PushEvent(event);
  EXPECT_EQ(screen.keyboard.EditLine(10, 5, 8, "old").text.str(), "x");
}

TEST_F(Utf8FieldTest, PromptLineLeavesTheUtf8TextInTheAttributeFromBefore) {
  screen.console.SetAttr(0x30);
  for (const KeyEvent& event : Utf8Keys(kCjk + kCjk2 + "{Enter}")) scripted.keys.PushEvent(event);
  // "Find: " takes columns 1 to 6, so the field of 10 runs from 7 to 16, the last cell checked
  // below.
  const auto [text, exitKey] = screen.keyboard.PromptLine(1, 25, 10, "Find: ", "", nullptr, FieldText::kUtf8);
  EXPECT_EQ(text.str(), kCjk + kCjk2);
  EXPECT_EQ(CellText(grid().Cell(7, 25)), kCjk);
  // A wide character keeps its text in its first cell, and the second is marked as its
  // continuation.
  EXPECT_TRUE(grid().Cell(8, 25).IsContinuation());
  EXPECT_EQ(grid().Cell(7, 25).attr, 0x30);
  EXPECT_EQ(grid().Cell(16, 25), (ScreenCell{' ', 0x30}));
}

}  // namespace
}  // namespace selfdoc
