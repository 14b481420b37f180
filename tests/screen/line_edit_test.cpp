// The line editor's rules on their own: what each key does to the text, the
// cursor's position and the insert mode, what it asks to have drawn, and
// whether it ends the edit.

#include "screen/line_edit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "key_script.h"

namespace selfdoc {
namespace {

using Text = LineEditDraw::Text;

// One row of the table: a starting field, a key script and what must hold afterwards. text, pos
// and insertModeAfter describe the state once all the keys are in, while last describes what the
// final key alone asked for. A row for a drawing rule therefore needs that key at the end of its
// script.
struct LineEditCase {
  const char* name;
  const char* initial;
  int maxLen;
  bool insertMode;
  const char* keys;
  const char* text;  // after the keys
  int pos;
  bool insertModeAfter;
  LineEditStep last;  // the last key's step
};

void PrintTo(const LineEditCase& c, std::ostream* os) { *os << c.name << ": \"" << c.initial << "\" + " << c.keys; }

constexpr LineEditDraw kMoves{.placeCursor = true};
constexpr LineEditDraw kWhole{.text = Text::kFromStart, .placeCursor = true};
constexpr LineEditDraw kCloses{.text = Text::kFromStartAndBlank, .placeCursor = true};

// The draw expected when overwriting puts down a single character. at is the place the character
// went to, not where the cursor stands afterwards: in "{Home}XY" the Y lands at 2 and the position
// is then 3. blankField is set when that character also replaced the offer.
LineEditDraw Over(char c, int at, bool blankField = false) {
  return {.blankField = blankField, .text = Text::kCharacterAtCursor, .character = c, .characterPos = at,
          .placeCursor = true};
}

// Positions count from 1. An edit opens one past the offer, so "hello" in a field of 8 opens at 6
// and {Left} gives 5, while a full field such as "abc" in 3 holds the cursor on its last place.
// Esc restores the text but not the position: after "xyz" it is still 4. A last step of {} means
// that the key asks for no drawing and leaves the edit open.
const std::vector<LineEditCase> kCases = {
    {"typing first replaces the offer", "hello", 8, true, "x", "x", 2, true,
     {.draw = {.blankField = true, .text = Text::kFromStart, .placeCursor = true}}},
    {"typing first replaces in overwrite", "hello", 8, false, "x", "x", 2, false, {.draw = Over('x', 1, true)}},
    {"only the first key replaces", "hello", 8, true, "xy", "xy", 3, true, {.draw = kWhole}},
    {"a move first keeps the offer", "hello", 8, true, "{Left}", "hello", 5, true, {.draw = kMoves}},
    {"a character no field takes keeps the offer", "hello", 8, true, "~x", "hellox", 7, true, {.draw = kWhole}},
    {"insert in the middle", "ac", 8, true, "{Left}b", "abc", 3, true, {.draw = kWhole}},
    {"insert on a full field changes nothing", "", 3, true, "abcd", "abc", 3, true, {}},
    {"insert at the last place stays there", "ab", 3, true, "{End}c", "abc", 3, true, {.draw = kWhole}},
    {"overwrite in the middle", "hello", 8, false, "{Home}XY", "XYllo", 3, false, {.draw = Over('Y', 2)}},
    {"overwrite past the end appends", "ab", 8, false, "{End}c", "abc", 4, false, {.draw = Over('c', 3)}},
    {"overwrite on the last place again", "", 3, false, "abcde", "abe", 3, false, {.draw = Over('e', 3)}},
    {"Backspace takes the character before", "abcd", 8, true, "{Left}{Left}{BS}", "acd", 2, true,
     {.draw = kCloses}},
    {"Backspace at the start does nothing", "ab", 8, true, "{Home}{BS}", "ab", 1, true, {}},
    {"Del takes the character under the cursor", "abc", 8, true, "{Home}{Del}", "bc", 1, true, {.draw = kCloses}},
    {"Del after the text takes nothing", "abc", 8, true, "{Del}", "abc", 4, true, {.draw = kCloses}},
    {"Left stops at the start", "ab", 8, true, "{Home}{Left}", "ab", 1, true, {}},
    {"Right stops after the text", "ab", 8, true, "{Home}{Right}{Right}{Right}", "ab", 3, true, {}},
    {"Right stops at the field's end", "abc", 3, true, "{Home}{Right}{Right}{Right}", "abc", 3, true, {}},
    {"End after a shorter text", "ab", 3, true, "{Home}{End}", "ab", 3, true, {.draw = kMoves}},
    {"End on a full field stands on the last", "abc", 3, true, "{Home}{End}", "abc", 3, true, {.draw = kMoves}},
    {"Ins switches the mode", "ab", 8, true, "{Ins}", "ab", 3, false, {}},
    {"Ins switches back", "ab", 8, false, "{Ins}", "ab", 3, true, {}},
    {"Enter ends with the text", "ab", 8, true, "c{Enter}", "c", 2, true, {.draw = {}, .ends = true}},
    {"Esc ends with the offer again", "hello", 8, true, "xyz{Esc}", "hello", 4, true,
     {.draw = {.text = Text::kFromStartPadded}, .ends = true}},
    {"Up ends", "ab", 8, true, "{Up}", "ab", 3, true, {.draw = {}, .ends = true}},
    {"Down ends", "ab", 8, true, "{Down}", "ab", 3, true, {.draw = {}, .ends = true}},
    {"an ordinary H and P are text, not Up and Down", "", 8, true, "HP", "HP", 3, true, {.draw = kWhole}},
    {"PgDn neither edits nor ends", "ab", 8, true, "{PgDn}", "ab", 3, true, {}},
    {"a field wider than a text holds is cut to it", "", 1000, true, "{End}", "", 1, true, {.draw = kMoves}},
};

class LineEditTest : public ::testing::TestWithParam<LineEditCase> {};

// Presses the keys directly on a LineEdit, with no screen or keyboard behind it, and compares the
// draw request member by member.
TEST_P(LineEditTest, KeysGiveTextPositionModeAndTheirStep) {
  const LineEditCase& c = GetParam();
  LineEdit edit(c.initial, c.maxLen, c.insertMode);
  LineEditStep last;
  const std::vector<KeyEvent> events = KeyScript(c.keys);
  for (std::size_t i = 0; i < events.size(); ++i) {
    last = edit.Press(events[i].key);
    // An ending key may stand only at the end of a script, so an earlier step that ends the edit
    // fails with the index of its key.
    if (i + 1 < events.size()) {
      EXPECT_FALSE(last.ends) << "key " << i;
    }
  }
  EXPECT_EQ(edit.text().str(), c.text);
  EXPECT_EQ(edit.pos(), c.pos);
  EXPECT_EQ(edit.insertMode(), c.insertModeAfter);
  EXPECT_EQ(last.ends, c.last.ends);
  EXPECT_EQ(last.draw.blankField, c.last.draw.blankField);
  EXPECT_EQ(static_cast<int>(last.draw.text), static_cast<int>(c.last.draw.text));
  EXPECT_EQ(last.draw.character, c.last.draw.character);
  EXPECT_EQ(last.draw.characterPos, c.last.draw.characterPos);
  EXPECT_EQ(last.draw.placeCursor, c.last.draw.placeCursor);
  // A loose upper bound, the larger of the field's width and one past the text: for "ab" in 8 it
  // is 8. The exact stop behind the text is checked by the pos comparison above.
  EXPECT_LE(edit.pos(), std::max(edit.maxLen(), static_cast<int>(edit.text().size()) + 1));
}

// GoogleTest wants unique suffixes without spaces, so "Ins switches back" becomes Insswitchesback.
// Two rows whose names differ in spaces or punctuation alone would collide.
std::string CaseName(const ::testing::TestParamInfo<LineEditCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p) {
    // isalnum is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  }
  return name;
}

// ValuesIn reads kCases during static initialisation, which runs in order within a file, so the
// table has to be defined above this line.
INSTANTIATE_TEST_SUITE_P(Keys, LineEditTest, ::testing::ValuesIn(kCases), CaseName);

// Both the width and the offer are larger than a LineText, so the first checks see each of them
// cut to kCapacity.
TEST(LineEdit, AFieldWiderThanALineTextHoldsIsCutToIt) {
  LineEdit edit(std::string(300, 'a'), 1000, true);
  EXPECT_EQ(edit.maxLen(), static_cast<int>(LineText::kCapacity));
  EXPECT_EQ(edit.text().size(), LineText::kCapacity);
  EXPECT_TRUE(edit.Press({'b', false}).draw.blankField);
  // The b before this replaced the whole offer, so the field fills again from one character. 400
  // presses are more than it can take, and the surplus must change neither the size nor the last
  // position.
  for (int i = 0; i < 400; ++i) edit.Press({'c', false});
  EXPECT_EQ(edit.text().size(), LineText::kCapacity) << "the field never holds more than a line";
  EXPECT_EQ(edit.pos(), static_cast<int>(LineText::kCapacity));
}

}  // namespace
}  // namespace selfdoc
