// Keys through ncurses and the terminfo entries of real terminal types: the
// bytes a terminal sends, in PC codes.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pipe_terminal.h"
#include "support/key_event_text.h"
#include "support/test_name.h"

namespace selfdoc {
namespace {

using testing::PipeTerminal;

struct SequenceCase {
  const char* name;
  const char* bytes;
  // Written as KeyEventText gives them: the code in hex, with "ext" for an extended key. That
  // keeps F1 (3B ext) apart from the semicolon (3B). There is one entry for each key the bytes
  // hold.
  std::vector<std::string> events;
};

// Sequences as xterm, tmux and the Linux console send them; the terminfo
// entry, or the fallback for what it lacks, must find each.
const SequenceCase kSequences[] = {
    {"F1", "\033OP", {"3B ext"}},
    {"Semicolon", ";", {"3B"}},
    {"F10", "\033[21~", {"44 ext"}},
    {"F12", "\033[24~", {"86 ext"}},
    {"ShiftF1", "\033[1;2P", {"54 ext"}},
    {"CtrlF10", "\033[21;5~", {"67 ext"}},
    {"AltF12", "\033[24;3~", {"8C ext"}},
    {"Up", "\033[A", {"48 ext"}},
    {"DownApplicationMode", "\033OB", {"50 ext"}},
    {"Home", "\033[H", {"47 ext"}},
    {"HomeApplicationMode", "\033OH", {"47 ext"}},
    {"EndVt", "\033[4~", {"4F ext"}},
    {"PgUp", "\033[5~", {"49 ext"}},
    {"Del", "\033[3~", {"53 ext"}},
    {"CtrlLeft", "\033[1;5D", {"73 ext"}},
    {"CtrlRight", "\033[1;5C", {"74 ext"}},
    {"CtrlHome", "\033[1;5H", {"77 ext"}},
    {"CtrlEnd", "\033[1;5F", {"75 ext"}},
    {"CtrlPgUp", "\033[5;5~", {"84 ext"}},
    {"CtrlPgDn", "\033[6;5~", {"76 ext"}},
    {"ShiftTab", "\033[Z", {"0F ext"}},
    {"AltC", "\033c", {"2E ext"}},
    {"AltDigit", "\0337", {"7E ext"}},
    {"CtrlS", "\x13", {"13"}},
    {"CtrlL", "\x0c", {"0C"}},
    {"CtrlC", "\x03", {"break"}},
    {"BackspaceDel", "\x7f", {"08"}},
    {"BackspaceCtrlH", "\x08", {"08"}},
    {"Enter", "\r", {"0D"}},
    {"Tab", "\t", {"09"}},
    {"LoneEsc", "\033", {"1B"}},
    {"TypedEAcute", "\xc3\xa9", {"17 ext, typed 82"}},
    {"SeveralAtOnce", "a\033[1;5Db", {"61", "73 ext", "62"}},
};

struct TerminalCase {
  const char* type;
  SequenceCase sequence;
};

std::vector<TerminalCase> AllCases() {
  std::vector<TerminalCase> cases;
  // Every sequence is tried on every type, whether or not the type's entry lists it, so the table
  // needs no column for the terminal.
  for (const char* type : {"xterm-256color", "tmux-256color", "linux"}) {
    for (const SequenceCase& sequence : kSequences) cases.push_back({type, sequence});
  }
  return cases;
}

class TerminalKeysOnTerminfo : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalKeysOnTerminfo, ReadsThePcCode) {
  PipeTerminal terminal(GetParam().type);
  terminal.Type(GetParam().sequence.bytes);
  std::vector<std::string> events;
  // WaitKey is called once for each expected event. "SeveralAtOnce" takes three calls, for 61, 73
  // ext and 62; a key too many shows in the KeyWaiting check after the loop.
  for (std::size_t i = 0; i < GetParam().sequence.events.size(); ++i) {
    events.push_back(testing::KeyEventText(terminal.keys->WaitKey()));
  }
  EXPECT_EQ(events, GetParam().sequence.events);
  EXPECT_FALSE(terminal.keys->KeyWaiting());
}

INSTANTIATE_TEST_SUITE_P(Sequences, TerminalKeysOnTerminfo, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<TerminalCase>& param) {
                           // The type has to be part of the name, since each sequence name comes
                           // back once per type. It goes through TestNameOf, as the hyphen in
                           // xterm-256color is not allowed in a test name; the sequence names are
                           // already plain.
                           return selfdoc::testing::TestNameOf(param.param.type) + "_" + param.param.sequence.name;
                         });

// The keys of other terminal families, sent while TERM names another: urxvt
// under TERM=xterm-256color (over ssh in particular), the Linux console and
// GNU screen likewise. Each reads as the key it is; under the family's own
// TERM the entry's strings say the same.
struct FamilyCase {
  // Besides naming the test, this picks the terminal type in FamilyCases, so a new family must
  // either be a type name itself or get a mapping there.
  const char* family;
  const char* key;
  const char* bytes;
  const char* event;
};

const FamilyCase kOtherFamilies[] = {
    {"rxvt", "Home", "\033[7~", "47 ext"},
    {"rxvt", "End", "\033[8~", "4F ext"},
    {"rxvt", "Ctrl-PgUp", "\033[5^", "84 ext"},
    {"rxvt", "Ctrl-PgDn", "\033[6^", "76 ext"},
    {"rxvt", "Ctrl-Right", "\033Oc", "74 ext"},
    {"rxvt", "Ctrl-Left", "\033Od", "73 ext"},
    {"rxvt", "Ctrl-Home", "\033[7^", "77 ext"},
    {"rxvt", "Ctrl-End", "\033[8^", "75 ext"},
    {"rxvt", "Shift-Up", "\033[a", "48 ext"},
    {"rxvt", "Shift-Del", "\033[3$", "53 ext"},
    {"rxvt", "Ctrl-Del", "\033[3^", "93 ext"},
    {"rxvt", "F1", "\033[11~", "3B ext"},
    {"rxvt", "Shift-F3", "\033[25~", "56 ext"},
    {"rxvt", "Shift-F12", "\033[24$", "88 ext"},
    {"rxvt", "Ctrl-F1", "\033[11^", "5E ext"},
    {"rxvt", "Ctrl-F12", "\033[24^", "8A ext"},
    {"linux", "F1", "\033[[A", "3B ext"},
    {"linux", "F5", "\033[[E", "3F ext"},
    {"linux", "Shift-Tab", "\033\t", "0F ext"},
    {"linux", "Home", "\033[1~", "47 ext"},
    {"linux", "End", "\033[4~", "4F ext"},
    {"linux", "Keypad 5", "\033[G", "4C ext"},
    {"screen", "Up", "\033OA", "48 ext"},
    {"screen", "Home", "\033[1~", "47 ext"},
    {"screen", "End", "\033[4~", "4F ext"},
    {"screen", "F1", "\033OP", "3B ext"},
    {"screen", "F5", "\033[15~", "3F ext"},
};

struct FamilyUnderType {
  const char* type;
  FamilyCase key;
};

std::vector<FamilyUnderType> FamilyCases() {
  std::vector<FamilyUnderType> cases;
  for (const FamilyCase& key : kOtherFamilies) {
    cases.push_back({"xterm-256color", key});
    // The comparison goes through string_view because == on two const char pointers compares
    // addresses, not text. "linux" and "screen" are terminal types as they stand; "rxvt" is run as
    // rxvt-unicode-256color.
    const char* own = std::string_view(key.family) == "rxvt" ? "rxvt-unicode-256color" : key.family;
    cases.push_back({own, key});
  }
  return cases;
}

class OtherFamilyKeys : public ::testing::TestWithParam<FamilyUnderType> {};

TEST_P(OtherFamilyKeys, ReadAsTheirKeys) {
  PipeTerminal terminal(GetParam().type);
  terminal.Type(GetParam().key.bytes);
  // One call must take the whole sequence. If ESC [5^ were recognised only in part, its tail would
  // come out as typed characters, which the check below would find waiting.
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), GetParam().key.event)
      << GetParam().key.family << " " << GetParam().key.key << " under " << GetParam().type;
  EXPECT_FALSE(terminal.keys->KeyWaiting()) << "nothing of the sequence is left over";
}

INSTANTIATE_TEST_SUITE_P(Families, OtherFamilyKeys, ::testing::ValuesIn(FamilyCases()),
                         [](const ::testing::TestParamInfo<FamilyUnderType>& param) {
                           // Type, family and key are all needed to keep names apart: Home occurs
                           // in three families, and each key runs under two types. Ctrl-PgUp of
                           // rxvt becomes xterm_256color_rxvt_Ctrl_PgUp.
                           std::string name = std::string(param.param.type) + "_" + param.param.key.family + "_" +
                                              param.param.key.key;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(TerminalKeys, KeyWaitingNeverBlocksAndKeepsTheKey) {
  PipeTerminal terminal("xterm-256color");
  EXPECT_FALSE(terminal.keys->KeyWaiting());
  terminal.Type("\033OP");
  EXPECT_TRUE(terminal.keys->KeyWaiting());
  // Asked a second time because finding out may already have read the bytes: the key must be held
  // for WaitKey, not dropped or reported once only.
  EXPECT_TRUE(terminal.keys->KeyWaiting());
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "3B ext");
  EXPECT_FALSE(terminal.keys->KeyWaiting());
}

// What came in one read counts as come together; what is still in the
// terminal, or half a sequence, does not, and asking never reads.
TEST(TerminalKeys, KeysOfOneReadAreBufferedTogether) {
  PipeTerminal terminal("xterm-256color");
  EXPECT_FALSE(terminal.keys->KeyBuffered());
  terminal.Type("\033OB\033OBx");
  EXPECT_FALSE(terminal.keys->KeyBuffered()) << "typed, but not read yet";
  // This call reads all that was typed, two Downs and an x, and returns the first key. The other
  // two are then buffered, and KeyBuffered stays true until the x has been taken.
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "50 ext");
  EXPECT_TRUE(terminal.keys->KeyBuffered());
  EXPECT_TRUE(terminal.keys->KeyBuffered());
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "50 ext");
  EXPECT_TRUE(terminal.keys->KeyBuffered());
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "78");
  EXPECT_FALSE(terminal.keys->KeyBuffered());

  // The Esc comes in with the y but could be the start of a longer sequence, so it does not count
  // as a complete key. WaitKey still returns it as 1B when nothing follows.
  terminal.Type("y\033");
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "79");
  EXPECT_FALSE(terminal.keys->KeyBuffered()) << "a lone Esc waits for what may follow it";
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "1B");
}

TEST(TerminalKeys, EscapeDelayIsShort) {
  PipeTerminal terminal("xterm-256color");
  // A lone Esc is held back for this long, so the upper bound keeps the key quick. The lower bound
  // leaves some time for the rest of a sequence that arrives in pieces.
  EXPECT_GE(terminal.session->escapeDelay(), 1);
  EXPECT_LE(terminal.session->escapeDelay(), 50);
}

TEST(TerminalKeys, ResizeSignalIsReportedOnce) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8", false, /*handleSignals=*/true);
  EXPECT_FALSE(terminal.keys->KeyWaiting());
  // Raised in the test's own thread, the signal has been handled by the time raise returns, so the
  // next check needs no wait. The session must handle signals for this, as SIGWINCH is ignored by
  // default.
  std::raise(SIGWINCH);
  EXPECT_TRUE(terminal.keys->KeyWaiting());
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "resize");
  // Typing a key after the report shows that the resize is used up: the next event is the x and
  // not a second "resize".
  terminal.Type("x");
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "78");
  EXPECT_FALSE(terminal.keys->KeyWaiting());
}

TEST(TerminalKeys, ClosedTerminalEndsLikeCtrlBreak) {
  PipeTerminal terminal("xterm-256color");
  terminal.Type("k");
  // The k was typed before the end of input and must still be delivered. Only then does the closed
  // terminal read as "break", the same event as Ctrl-C gives, so a caller waiting for a key gets
  // an answer instead of hanging.
  terminal.CloseKeys();
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "6B");
  EXPECT_EQ(testing::KeyEventText(terminal.keys->WaitKey()), "break");
}

}  // namespace
}  // namespace selfdoc
