/*
 * Runs the line editor through the keyboard on a scripted screen and checks what the user would
 * see as well as what the caller gets. Each table row queues its keys first, lets EditLine consume
 * them, then compares the returned text and exit key, the cursor's column and the cells in and
 * around the field. Smaller tests follow for what outlives one edit, such as the insert mode, and
 * for monochrome displays, upper-casing and the range of editable codes. The last group covers
 * PromptLine, which draws a prompt in front of the field and puts both back into the earlier
 * attribute. A script has to hold the key that ends its edit, as a wait on an empty queue stops
 * the run.
 */
#include <cctype>
#include <string>
#include <vector>

#include "key_script.h"
#include "screen/keyboard.h"
#include "screen_fixture.h"

namespace selfdoc {
namespace {

constexpr int kFieldX = 10;
constexpr int kFieldY = 5;
// White on blue, the value FieldAttr gives on a colour display. EditLine itself works in whatever
// attribute the console has, so the test sets it.
constexpr TextAttr kEditAttr = 0x1F;

// One whole edit. exitKey is the code of the key that ended it, 13 for Enter and 27 for Esc, and
// exitExtended tells an arrow's scan code from an ordinary character with the same number.
struct EditCase {
  const char* name;
  std::string initial;
  int maxLen;
  bool insertMode;
  std::string keys;
  std::string expected;
  int cursorColumn;  // after the edit
  std::uint8_t exitKey;
  bool exitExtended;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name << ": \"" << c.initial << "\" + " << c.keys; }

// The field starts at column 10; pos n stands at column 9 + n.
const std::vector<EditCase> kEditCases = {
    {"first key replaces", "hello", 8, true, "x{Enter}", "x", 11, 13, false},
    {"first key replaces in overwrite", "hello", 8, false, "xy{Enter}", "xy", 12, 13, false},
    {"Left first keeps the text", "hello", 8, true, "{Left}X{Enter}", "hellXo", 15, 13, false},
    {"Home first keeps the text", "abc", 8, true, "{Home}X{Enter}", "Xabc", 11, 13, false},
    {"End first keeps the text", "abc", 8, true, "{End}d{Enter}", "abcd", 14, 13, false},
    {"Del first keeps the text", "abc", 8, true, "{Home}{Del}{Enter}", "bc", 10, 13, false},
    {"Del past the end deletes nothing", "abc", 8, true, "{Del}{Enter}", "abc", 13, 13, false},
    {"Backspace first keeps the text", "abc", 8, true, "{BS}{Enter}", "ab", 12, 13, false},
    {"F1 first keeps the text", "ab", 8, true, "{F1}c{Enter}", "abc", 13, 13, false},
    {"a non-text first key ends the first-key rule", "hello", 8, true, "~x{Enter}", "hellox", 16, 13, false},
    {"insert on a full field ignores characters", "", 3, true, "abcd{Enter}", "abc", 12, 13, false},
    {"insert into a full initial text", "abc", 3, true, "{Home}X{Enter}", "abc", 10, 13, false},
    {"insert at the last position stays there", "ab", 3, true, "{End}c{Enter}", "abc", 12, 13, false},
    {"overwrite on a full field overwrites the last again", "", 3, false, "abcde{Enter}", "abe", 12, 13, false},
    {"overwrite in the middle", "hello", 8, false, "{Home}XY{Enter}", "XYllo", 12, 13, false},
    {"overwrite appends past the end", "ab", 8, false, "{End}cd{Enter}", "abcd", 14, 13, false},
    {"Right stops one after the last character", "ab", 8, true, "{Home}{Right}{Right}{Right}{Right}{Enter}", "ab", 12,
     13, false},
    {"Right never passes the last position", "abc", 3, true, "{Home}{Right}{Right}{Right}{Right}{Enter}", "abc", 12,
     13, false},
    {"End on a full field stands on the last character", "abc", 3, true, "{Home}{End}{Enter}", "abc", 12, 13, false},
    {"End on a shorter text stands after it", "ab", 3, true, "{Home}{End}{Enter}", "ab", 12, 13, false},
    {"End on an empty text", "", 3, true, "{End}{Enter}", "", 10, 13, false},
    {"Left stops at the first position", "ab", 8, true, "{Home}{Left}{Left}X{Enter}", "Xab", 11, 13, false},
    {"Backspace at the first position does nothing", "ab", 8, true, "{Home}{BS}{Enter}", "ab", 10, 13, false},
    {"Backspace in the middle", "abcd", 8, true, "{Left}{Left}{BS}{Enter}", "acd", 11, 13, false},
    {"Ins switches to overwrite inside the edit", "", 8, true, "ab{Home}{Ins}X{Enter}", "Xb", 11, 13, false},
    {"Ins switches to insert inside the edit", "", 8, false, "ab{Home}{Ins}X{Enter}", "Xab", 11, 13, false},
    {"tilde is ignored", "", 8, true, "a~b{Enter}", "ab", 12, 13, false},
    {"codes below space are ignored", "", 8, true, "a{Tab}b{Enter}", "ab", 12, 13, false},
    {"right brace is text", "", 8, true, "}{Enter}", "}", 11, 13, false},
    {"Esc returns the initial text", "hello", 8, true, "xyz{Esc}", "hello", 18, 27, false},
    {"Esc after editing keeps nothing", "hello", 8, true, "{Home}{Del}{Del}{Esc}", "hello", 18, 27, false},
    {"Up ends the edit and keeps the text", "ab", 8, true, "{End}c{Up}", "abc", 13, scan::kUp, true},
    {"Down ends the edit and keeps the text", "ab", 8, true, "x{Down}", "x", 11, scan::kDown, true},
    {"an ordinary H is not Up", "", 8, true, "HP{Enter}", "HP", 12, 13, false},
    {"PgDn does not end the edit", "ab", 8, true, "{PgDn}{Enter}", "ab", 12, 13, false},
    // Mouse reports never reach the editor: not as text, not as a first key.
    {"mouse reports are no text", "", 8, true, "a{WheelDown}{Click}b{WheelUp}{Enter}", "ab", 12, 13, false},
    {"a mouse report is no first key", "hello", 8, true, "{Click}x{Enter}", "x", 11, 13, false},
    // Ctrl-Z stops the program; the edit goes on after it as it was.
    {"Ctrl-Z leaves the edit open", "hello", 8, true, "{Ctrl-Z}x{Enter}", "x", 11, 13, false},
};

class LineEditorTest : public ScreenTest, public ::testing::WithParamInterface<EditCase> {};

// The same steps for each row: lay out an empty field, queue the keys, run one edit, then look at
// the result, the cursor and the grid.
TEST_P(LineEditorTest, KeysGiveTextCursorAndExitKey) {
  const EditCase& c = GetParam();
  Keyboard& keyboard = screen.keyboard;
  // The mode belongs to the keyboard and not to a single edit, so it has to be set before EditLine
  // starts.
  keyboard.InsertMode = c.insertMode;
  // The empty field, as PromptLine lays it out.
  screen.console.SetAttr(kEditAttr);
  screen.console.GotoXY(kFieldX, kFieldY);
  // These blanks carry kEditAttr, so the attribute check at the end also holds for cells that no
  // key wrote to.
  screen.console.Write(std::string(static_cast<std::size_t>(c.maxLen), ' '));
  // Queued before the call, because EditLine returns only once it has read a key that ends the
  // edit.
  PushKeys(scripted.keys, c.keys);
  // Check the cursor invariant at every wait: it stands in the field.
  scripted.keys.onWait = [&] { EXPECT_EQ(screen.console.WhereY(), kFieldY) << c.name; };

  const auto [result, exitKey] = keyboard.EditLine(kFieldX, kFieldY, c.maxLen, c.initial);

  EXPECT_EQ(result.str(), c.expected);
  EXPECT_EQ(exitKey.code, c.exitKey);
  EXPECT_EQ(exitKey.extended, c.exitExtended);
  // An insert example: {Left} goes from position 6 to 5 in "hello", X moves it back to 6, and 9 +
  // 6 is column 15. After Esc the column is 18, one past a field of 8, because the offer is
  // written again padded to the full width and the cursor isn't placed afterwards.
  EXPECT_EQ(screen.console.WhereX(), c.cursorColumn);
  EXPECT_EQ(screen.console.WhereY(), kFieldY);
  EXPECT_TRUE(scripted.keys.Empty()) << "the edit ended before its last key";
  // The field shows the text, blank after it, in the console's attribute.
  std::string shown = c.expected;
  shown.resize(static_cast<std::size_t>(c.maxLen), ' ');
  EXPECT_TRUE(TextAt(grid(), kFieldX, kFieldY, shown));
  EXPECT_TRUE(RectHasAttr(grid(), kFieldX, kFieldY, kFieldX + c.maxLen - 1, kFieldY, kEditAttr));
  // The cells on both sides, columns 9 and 18 for a field of 8, must still be as the grid started.
  // Padding that ran one cell too far would show here.
  EXPECT_EQ(grid().Cell(kFieldX - 1, kFieldY), ScreenCell{});
  EXPECT_EQ(grid().Cell(kFieldX + c.maxLen, kFieldY), ScreenCell{});
  // The editing cursor shape.
  EXPECT_EQ(screen.console.Cursor().start, 6);
  EXPECT_EQ(screen.console.Cursor().end, 7);
}

// Turns the row's name into a test name. Spaces and punctuation drop out, so the letters and
// digits that remain must differ from row to row.
std::string CaseName(const ::testing::TestParamInfo<EditCase>& param) {
  std::string name;
  for (const char* p = param.param.name; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditorTest, ::testing::ValuesIn(kEditCases), CaseName);

class LineEditorModeTest : public ScreenTest {};

// Three edits on one keyboard: the first switches to overwrite, the second works in it without
// touching the mode, and the third switches back.
TEST_F(LineEditorModeTest, InsertModeIsCarriedToTheNextEdit) {
  Keyboard& keyboard = screen.keyboard;
  // An assertion that stops the test, since the later expectations mean nothing unless the edits
  // begin in insert mode.
  ASSERT_TRUE(keyboard.InsertMode);
  PushKeys(scripted.keys, "{Ins}{Enter}");
  keyboard.EditLine(kFieldX, kFieldY, 8, "abc");
  EXPECT_FALSE(keyboard.InsertMode);
  PushKeys(scripted.keys, "{Home}X{Enter}");
  // The X replaces the a. Had the mode gone back to insert between the edits, the result would be
  // "Xabc".
  EXPECT_EQ(keyboard.EditLine(kFieldX, kFieldY, 8, "abc").text.str(), "Xbc");
  PushKeys(scripted.keys, "{Ins}{Enter}");
  keyboard.EditLine(kFieldX, kFieldY, 8, "abc");
  EXPECT_TRUE(keyboard.InsertMode);
}

TEST_F(LineEditorModeTest, EscShowsTheInitialTextAgain) {
  // Eighteen characters, far more than the offer, so the redraw on Esc must blank the thirteen
  // cells behind "short".
  PushKeys(scripted.keys, "a much longer text{Esc}");
  const auto [result, exitKey] = screen.keyboard.EditLine(kFieldX, kFieldY, 20, "short");
  EXPECT_EQ(result.str(), "short");
  EXPECT_EQ(exitKey.code, 27);
  EXPECT_TRUE(TextAt(grid(), kFieldX, kFieldY, "short" + std::string(15, ' ')));
}

TEST_F(LineEditorModeTest, MonochromeEditCursorAndFieldAttr) {
  scripted.adapter.SetMode(7);
  // MonoDisplay is settled while the services start, so a new display mode counts only after they
  // have been started again. The change back to mode 3 below needs the same.
  Start();
  Keyboard& keyboard = screen.keyboard;
  EXPECT_TRUE(keyboard.MonoDisplay);
  EXPECT_EQ(keyboard.FieldAttr(), 0x70);
  keyboard.SetEditCursor();
  EXPECT_EQ(screen.console.Cursor().start, 12);
  EXPECT_EQ(screen.console.Cursor().end, 13);
  scripted.adapter.SetMode(3);
  Start();
  EXPECT_FALSE(keyboard.MonoDisplay);
  EXPECT_EQ(keyboard.FieldAttr(), 0x1F);
}

// Without an ending key the edit asks for a fourth key that isn't there. Run turns that into an
// outcome, and the grid shows that the three characters were drawn before that wait.
TEST_F(LineEditorModeTest, EditLineEndsTheRunWhenTheScriptRunsOut) {
  PushKeys(scripted.keys, "abc");
  const RunOutcome outcome = scripted.Run([&] { screen.keyboard.EditLine(kFieldX, kFieldY, 8, ""); });
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_TRUE(TextAt(grid(), kFieldX, kFieldY, "abc"));
}

TEST(UpperCaseTest, OnlyLettersAToZ) {
  EXPECT_EQ(Keyboard::UpperCase("abc xyz").str(), "ABC XYZ");
  // Backquote and left brace are the neighbours of a to z, @ and [ those of A to Z, so a range
  // that is off by one would show here.
  EXPECT_EQ(Keyboard::UpperCase("A1b2{}~`@[").str(), "A1B2{}~`@[");
  EXPECT_EQ(Keyboard::UpperCase("\x84\xE1").str(), "\x84\xE1");  // code page 437 letters stay
  EXPECT_EQ(Keyboard::UpperCase("").str(), "");
}

// Both ends of the range with their neighbours: 32 is the space, 125 the right brace and 126 the
// tilde, which a code page 437 field doesn't take.
TEST(EditableCharsTest, SpaceToRightBrace) {
  EXPECT_FALSE(Keyboard::IsEditable(31));
  EXPECT_TRUE(Keyboard::IsEditable(32));
  EXPECT_TRUE(Keyboard::IsEditable(125));
  EXPECT_FALSE(Keyboard::IsEditable(126));
  EXPECT_FALSE(Keyboard::IsEditable(127));
  EXPECT_FALSE(Keyboard::IsEditable(200));
}

class PromptLineTest : public ScreenTest {};

TEST_F(PromptLineTest, PromptAndTextStandInTheAttributeFromBefore) {
  // CEh is the blink bit 80h, background 4 and foreground 14. The prompt is expected in 4Fh during
  // the edit: the same background, white on it and the blink bit gone.
  screen.console.SetAttr(0xCE);  // blinking yellow on red
  PushKeys(scripted.keys, "{End}d{Enter}");
  ScreenGrid whileEditing;
  scripted.keys.onWait = [&] {
    // The copy has to come from one early wait. Taken at each wait, it would end up showing
    // "abcd", the screen after the d was typed.
    if (scripted.keys.waitCount == 1) whileEditing = grid();
  };
  const auto [text, exitKey] = screen.keyboard.PromptLine(1, 25, 10, "Find: ", "abc");

  EXPECT_EQ(text.str(), "abcd");
  EXPECT_EQ(exitKey.code, 13);
  // While editing: the prompt white on the same background without blink, the
  // field in FieldAttr.
  EXPECT_TRUE(RowsEqual(whileEditing, 25, {"Find: abc"}));
  // Six cells of prompt, ten of field, and the cell at column 17 untouched.
  EXPECT_TRUE(AttrsAt(whileEditing, 1, 25, {{'p', 0x4F}, {'f', 0x1F}, {'.', 0x07}}, "ppppppffffffffff."));
  // Afterwards: prompt and text in the old attribute, the rest of the field
  // blank in it too.
  EXPECT_TRUE(RowsEqual(grid(), 25, {"Find: abcd"}));
  EXPECT_TRUE(RectHasAttr(grid(), 1, 25, 16, 25, 0xCE));
  EXPECT_EQ(grid().Cell(17, 25), ScreenCell{});
  // The caller's own attribute must be back as well, or its next write would come out in the
  // colours of the edit.
  EXPECT_EQ(screen.console.Attr(), 0xCE);
}

// The typed text replaces the offer and Esc brings it back, now in the old attribute. The six
// cells of "Name? " from column 5 and a field of 6 end at column 16.
TEST_F(PromptLineTest, EscKeepsTheTextItHad) {
  screen.console.SetAttr(0x30);
  PushKeys(scripted.keys, "zzz{Esc}");
  const auto [text, exitKey] = screen.keyboard.PromptLine(5, 10, 6, "Name? ", "old");
  EXPECT_EQ(text.str(), "old");
  EXPECT_EQ(exitKey.code, 27);
  EXPECT_TRUE(TextAt(grid(), 5, 10, "Name? old   "));
  EXPECT_TRUE(RectHasAttr(grid(), 5, 10, 16, 10, 0x30));
}

TEST_F(PromptLineTest, MonochromeFieldAttr) {
  scripted.adapter.SetMode(7);
  Start();
  screen.console.SetAttr(0x07);
  PushKeys(scripted.keys, "{Enter}");
  ScreenGrid whileEditing;
  // No wait has to be picked out here: the script is a single Enter, so the copy shows the empty
  // field before the edit ends.
  scripted.keys.onWait = [&] { whileEditing = grid(); };
  // The prompt turns from 07h to 0Fh, white on the same black, and the field takes the monochrome
  // 70h.
  screen.keyboard.PromptLine(1, 1, 4, "> ", "");
  EXPECT_TRUE(AttrsAt(whileEditing, 1, 1, {{'p', 0x0F}, {'f', 0x70}, {'.', 0x07}}, "ppffff."));
}

}  // namespace
}  // namespace selfdoc
