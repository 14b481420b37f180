// The key table and the decoder, on scripted terminal bytes: terminal keys
// to the PC codes the program reads.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host/key_decoder.h"
#include "platform/host/key_table.h"
#include "support/key_event_text.h"

namespace selfdoc {
namespace {

// A terminfo entry in a map: capability -> sequence.
class FakeTerminal final : public KeySequenceSource {
 public:
  std::map<std::string, std::string> capabilities;
  std::string SequenceOf(Capability capability) override {
    const auto found = capabilities.find(std::string(NameOf(capability)));
    return found == capabilities.end() ? std::string() : found->second;
  }
};

// Every key of bytes sent at once; what is left waiting for more is settled
// as it is when the escape delay passes with nothing more.
std::vector<std::string> DecodeAll(KeyDecoder& decoder, const std::string& bytes) {
  decoder.Feed(bytes);
  std::vector<std::string> out;
  for (;;) {
    std::optional<KeyEvent> event = decoder.Next();
    if (!event && decoder.Holding()) event = decoder.Next(/*settled=*/true);
    if (!event) break;
    out.push_back(testing::KeyEventText(*event));
  }
  EXPECT_FALSE(decoder.Holding());
  return out;
}

// Sequences a terminal like xterm sends for its keys, as its terminfo entry
// names them.
constexpr const char* kF1 = "\033OP";
constexpr const char* kCtrlLeft = "\033[1;5D";
constexpr const char* kBackTab = "\033[Z";
constexpr const char* kBackspaceKey = "\177";
constexpr const char* kEnterKey = "\033OM";
constexpr const char* kPgDn = "\033[6~";

KeyDecoder XtermLike(bool utf8 = true) {
  FakeTerminal terminal;
  terminal.capabilities = {{"kf1", kF1},          {"kLFT5", kCtrlLeft}, {"kcbt", kBackTab},
                           {"kbs", kBackspaceKey}, {"kent", kEnterKey},  {"knp", kPgDn}};
  return KeyDecoder(KeyMap::Build(terminal), utf8);
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> events;
};

class KeyDecoderCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderCases, GivesThePcCodes) {
  KeyDecoder decoder = XtermLike();
  EXPECT_EQ(DecodeAll(decoder, GetParam().bytes), GetParam().events) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"F1 is 3Bh extended", kF1, {"3B ext"}},
        DecodeCase{"semicolon is 3Bh ordinary", ";", {"3B"}},
        DecodeCase{"Ctrl-Left", kCtrlLeft, {"73 ext"}},
        DecodeCase{"PgDn", kPgDn, {"51 ext"}},
        DecodeCase{"Shift-Tab", kBackTab, {"0F ext"}},
        DecodeCase{"Alt-C", "\033c", {"2E ext"}},
        DecodeCase{"Alt-Shift-C reads as Alt-C", "\033C", {"2E ext"}},
        DecodeCase{"Alt-Q, Alt-M, Alt-1, Alt-0", "\033q\033m\0331\0330", {"10 ext", "32 ext", "78 ext", "81 ext"}},
        DecodeCase{"Alt-O is not the start of a sequence once nothing follows", "\033O", {"18 ext"}},
        DecodeCase{"lone Esc", "\033", {"1B"}},
        DecodeCase{"Esc Esc is two Escs", "\033\033", {"1B", "1B"}},
        DecodeCase{"Esc before a function key keeps the key", std::string("\033") + kF1, {"1B", "3B ext"}},
        DecodeCase{"Alt-Ctrl-S, ESC before Ctrl-S, is no key", "\033\x13x", {"78"}},
        DecodeCase{"Esc before a character that is no Alt key", "\033[", {"1B", "5B"}},
        DecodeCase{"Ctrl-S and Ctrl-L arrive", "\x13\x0c", {"13", "0C"}},
        DecodeCase{"Ctrl-Q arrives", "\x11", {"11"}},
        DecodeCase{"Ctrl-C is Ctrl-Break", "\x03", {"break"}},
        DecodeCase{"Backspace as 127, 8 and the terminal's key", std::string("\x7f\x08") + kBackspaceKey,
                   {"08", "08", "08"}},
        DecodeCase{"Enter as CR and the keypad key", std::string("\r") + kEnterKey, {"0D", "0D"}},
        DecodeCase{"Tab", "\t", {"09"}},
        DecodeCase{"an e-acute is Alt-I, 82h as typed text", "\xc3\xa9", {"17 ext, typed 82"}},
        DecodeCase{"an a-tilde is Alt-C, no typed text", "\xc3\xa3", {"2E ext, typed none"}},
        DecodeCase{"a character without an Alt key stays itself", "\xc2\xbf\xc2\xa0", {"A8", "FF"}},
        DecodeCase{"characters outside the set are skipped", "\xe2\x82\xacx", {"78"}},
        DecodeCase{"broken UTF-8 is skipped, but a lead byte alone is Alt", "\xc3x\xa9y\xe2\x82",
                   {"2E ext, typed none", "78", "79"}},
        DecodeCase{"broken UTF-8 is skipped", "\xa9y\xe2\x82z\xe3\xa3", {"79", "7A"}},
        DecodeCase{"unknown sequences are skipped", "\033[99~\033[1;9X\033Ojz", {"7A"}},
        DecodeCase{"a burst of keys in one go", std::string(kPgDn) + kPgDn + "\033[B\033[Bq",
                   {"51 ext", "51 ext", "50 ext", "50 ext", "71"}}),
    [](const auto& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Alt and a control key or the blank, as ESC and that key: no key the
// viewer acts on, not Esc and then the key (Alt-Enter would otherwise end a
// document at once). Ctrl-C still breaks and ESC ESC is still two Escs.
INSTANTIATE_TEST_SUITE_P(
    AltOfAControlKey, KeyDecoderCases,
    ::testing::Values(DecodeCase{"Alt-Enter", "\033\rx", {"78"}},
                      DecodeCase{"Alt-Enter as ESC LF", "\033\nx", {"78"}},
                      DecodeCase{"Alt-Backspace as DEL and as BS", "\033\x7f\033\bx", {"78"}},
                      DecodeCase{"Alt-blank", "\033 x", {"78"}},
                      DecodeCase{"Alt-Ctrl-L", "\033\x0cx", {"78"}},
                      DecodeCase{"Alt-Ctrl-C breaks", "\033\x03x", {"break", "78"}},
                      DecodeCase{"Esc then Alt-Enter", "\033\033\r", {"1B"}}),
    [](const auto& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Esc and Enter pressed one after the other (the escape delay passed
// between them) are both keys.
TEST(KeyDecoder, EscThenEnterInTwoReadsIsBoth) {
  KeyDecoder decoder = XtermLike();
  EXPECT_EQ(DecodeAll(decoder, "\033"), std::vector<std::string>{"1B"});
  EXPECT_EQ(DecodeAll(decoder, "\r"), std::vector<std::string>{"0D"});
}

// Under GNU screen with mouse reports on, a lone ESC is held back until the
// next key and the two come together: ESC and a key are Esc and then that
// key, but for Alt-C, which has a command.
struct HeldEscapeCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> split;     // where the terminal holds ESC back
  std::vector<std::string> together;  // elsewhere
  friend std::ostream& operator<<(std::ostream& out, const HeldEscapeCase& c) { return out << c.what; }
};

class HeldEscape : public ::testing::TestWithParam<HeldEscapeCase> {};

TEST_P(HeldEscape, IsEscThenTheKeyButForAltCommands) {
  KeyDecoder held = XtermLike();
  held.SplitHeldEscapes({scan::kAltC});
  EXPECT_EQ(DecodeAll(held, GetParam().bytes), GetParam().split);
  KeyDecoder plain = XtermLike();
  EXPECT_EQ(DecodeAll(plain, GetParam().bytes), GetParam().together);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldEscape,
    ::testing::Values(HeldEscapeCase{"Esc then n", "\033n", {"1B", "6E"}, {"31 ext"}},
                      HeldEscapeCase{"Esc then Q", "\033Q", {"1B", "51"}, {"10 ext"}},
                      HeldEscapeCase{"Esc then a digit", "\0331", {"1B", "31"}, {"78 ext"}},
                      HeldEscapeCase{"Alt-C", "\033c\033C", {"2E ext", "2E ext"}, {"2E ext", "2E ext"}},
                      HeldEscapeCase{"Esc then Enter", "\033\r", {"1B", "0D"}, {}},
                      HeldEscapeCase{"Esc then blank", "\033 ", {"1B", "20"}, {}},
                      HeldEscapeCase{"Esc then Down", "\033\033[B", {"1B", "50 ext"}, {"1B", "50 ext"}},
                      HeldEscapeCase{"Esc then Ctrl-C", "\033\x03", {"1B", "break"}, {"break"}},
                      HeldEscapeCase{"a lone Esc", "\033", {"1B"}, {"1B"}}),
    [](const ::testing::TestParamInfo<HeldEscapeCase>& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// A terminal in eight-bit meta mode (xterm's default, reaching the program
// through tmux or GNU screen, which do not pass on the request for an ESC
// prefix) sends Alt and a key as the key's character with the eighth bit set.
INSTANTIATE_TEST_SUITE_P(
    EighthBitMeta, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"Alt-C and Alt-Shift-C", "\xc3\xa3\xc3\x83", {"2E ext, typed none", "2E ext, typed none"}},
        DecodeCase{"Alt-Q, Alt-M, Alt-1, Alt-0, Alt-minus", "\xc3\xb1\xc3\xad\xc2\xb1\xc2\xb0\xc2\xad",
                   {"10 ext, typed A4", "32 ext, typed A1", "78 ext, typed F1", "81 ext, typed F8",
                    "82 ext, typed none"}},
        DecodeCase{"among keys", std::string("a\xc3\xa3") + kPgDn + "b", {"61", "2E ext, typed none", "51 ext", "62"}},
        // The Linux console's meta-bit mode in a UTF-8 locale: the byte itself,
        // no character.
        DecodeCase{"a raw Alt-C byte", "\xe3", {"2E ext, typed none"}},
        DecodeCase{"a raw Alt-C byte, then a key", "\xe3x", {"2E ext, typed none", "78"}},
        DecodeCase{"raw Alt-Q, Alt-A, Alt-Shift-Z", "\xf1\xc1\xda", {"10 ext, typed none", "1E ext, typed none",
                                                                     "2C ext, typed none"}},
        DecodeCase{"a raw byte whose key has no Alt code", "\xdbx", {"78"}}),
    [](const auto& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// A vt100 entry names ^H as its Backspace key; the terminal (and tmux) sends
// DEL all the same: both are Backspace.
TEST(KeyDecoder, BackspaceAsDelUnderAVt100Entry) {
  FakeTerminal vt100;
  vt100.capabilities = {{"kbs", "\b"}, {"kcuu1", "\033OA"}, {"kcud1", "\033OB"}};
  KeyDecoder decoder(KeyMap::Build(vt100), true);
  EXPECT_EQ(DecodeAll(decoder, "\x7f\b\x7f"), (std::vector<std::string>{"08", "08", "08"}));
}

TEST(KeyMap, FallbackSequencesFillWhatTerminfoLacks) {
  FakeTerminal terminal;  // a terminal without any modified keys
  const KeyMap map = KeyMap::Build(terminal);
  const auto ctrlLeft = map.Lookup("\033[1;5D");
  ASSERT_TRUE(ctrlLeft.has_value());
  EXPECT_EQ(*ctrlLeft, (KeyCode{0x73, true}));
  const auto ctrlPgDn = map.Lookup("\033[6;5~");
  ASSERT_TRUE(ctrlPgDn.has_value());
  EXPECT_EQ(*ctrlPgDn, (KeyCode{0x76, true}));
}

TEST(KeyMap, TerminfoWinsOverAFallbackSequenceWithTheSameCode) {
  // This terminal's terminfo gives F1 the sequence that is the Ctrl-Left
  // fallback elsewhere: F1 must stay F1.
  FakeTerminal terminal;
  terminal.capabilities = {{"kf1", "\033[1;5D"}};
  const KeyMap map = KeyMap::Build(terminal);
  EXPECT_EQ(map.Lookup("\033[1;5D"), (KeyCode{0x3B, true}));
}

TEST(KeyMap, AnEntrysPrintableKeyStringTakesNoTypedCharacter) {
  FakeTerminal terminal;
  terminal.capabilities = {{"kf1", "a"}};
  KeyDecoder decoder(KeyMap::Build(terminal), true);
  EXPECT_EQ(DecodeAll(decoder, "a"), std::vector<std::string>{"61"});
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilSettled) {
  KeyDecoder decoder = XtermLike();
  decoder.Feed("\033[1;");
  EXPECT_FALSE(decoder.Next().has_value());
  EXPECT_TRUE(decoder.Holding());
  decoder.Feed("5D");
  const auto key = decoder.Next();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(testing::KeyEventText(*key), "73 ext");
  EXPECT_FALSE(decoder.Holding());

  decoder.Feed("\033");  // Esc, or the start of a sequence
  EXPECT_FALSE(decoder.Next().has_value());
  decoder.Feed("OP");
  EXPECT_EQ(testing::KeyEventText(*decoder.Next()), "3B ext");

  decoder.Feed("\xc3");  // half a character
  EXPECT_FALSE(decoder.Next().has_value());
  decoder.Feed("\xa9");
  EXPECT_EQ(testing::KeyEventText(*decoder.Next()), "17 ext, typed 82");
}

// Mouse reports in the SGR form: ESC [ < button ; column ; row, then M for a
// press and m for a release. 64 and 65 are the wheel; 4, 8 and 16 add Shift,
// Alt and Ctrl; 32 is motion.
INSTANTIATE_TEST_SUITE_P(
    MouseReports, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"wheel up", "\033[<64;10;5M", {"wheel up 10,5"}},
        DecodeCase{"wheel down", "\033[<65;1;25M", {"wheel down 1,25"}},
        DecodeCase{"wheel down with Ctrl", "\033[<81;3;4M", {"wheel down 3,4"}},
        DecodeCase{"a click is a press and its release is skipped", "\033[<0;40;12M\033[<0;40;12m",
                   {"press 40,12"}},
        DecodeCase{"wide columns", "\033[<0;200;300M", {"press 200,300"}},
        DecodeCase{"other buttons, motion and sideways wheels are skipped",
                   "\033[<2;5;5M\033[<1;5;5M\033[<32;5;5M\033[<66;5;5Mx", {"78"}},
        DecodeCase{"reports among keys", std::string("a\033[<65;1;1M") + kPgDn + "\033[<64;1;1Mb",
                   {"61", "wheel down 1,1", "51 ext", "wheel up 1,1", "62"}},
        DecodeCase{"a report cut short is thrown away whole", "\033[<65;12", {}},
        DecodeCase{"a report without its row is none", "\033[<65;12Mx", {"78"}}),
    [](const auto& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The old form that GNU screen forwards: ESC [ M, then 32 plus the button,
// the column and the row, a byte each; with UTF-8 coordinates (mode 1005) a
// value past 95 is a two-byte UTF-8 character.
std::string OldReport(int button, int column, int row) {
  std::string report = "\033[M";
  for (const int value : {button + 32, column + 32, row + 32}) {
    if (value < 0x80) {
      report += static_cast<char>(value);
    } else {
      report += static_cast<char>(0xC0 | (value >> 6));
      report += static_cast<char>(0x80 | (value & 0x3F));
    }
  }
  return report;
}

INSTANTIATE_TEST_SUITE_P(
    OldMouseReports, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"a press", OldReport(0, 10, 5), {"press 10,5"}},
        DecodeCase{"wheel up and down", OldReport(64, 1, 25) + OldReport(65, 80, 1),
                   {"wheel up 1,25", "wheel down 80,1"}},
        DecodeCase{"a click and its release", OldReport(0, 40, 12) + OldReport(3, 40, 12) + "x",
                   {"press 40,12", "78"}},
        DecodeCase{"other buttons and motion are skipped",
                   OldReport(1, 5, 5) + OldReport(2, 5, 5) + OldReport(32, 5, 5) + "x", {"78"}},
        DecodeCase{"a wheel notch with Ctrl", OldReport(64 + 16, 3, 4), {"wheel up 3,4"}},
        DecodeCase{"a column past 95 as a plain byte", "\033[M \xb6%", {"press 150,5"}},
        DecodeCase{"UTF-8 coordinates past 95", OldReport(0, 200, 100), {"press 200,100"}},
        DecodeCase{"UTF-8 coordinates, the wheel", OldReport(65, 1000, 300), {"wheel down 1000,300"}},
        DecodeCase{"reports among keys", std::string("a") + OldReport(65, 1, 1) + kPgDn + OldReport(0, 2, 2) + "b",
                   {"61", "wheel down 1,1", "51 ext", "press 2,2", "62"}},
        DecodeCase{"no report with a control byte in it", "\033[M\r", {"0D"}},
        DecodeCase{"a report cut short is thrown away whole", "\033[M`!", {}}),
    [](const auto& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(KeyDecoder, AnOldFormReportSplitAcrossTwoReadsIsOneEvent) {
  KeyDecoder decoder = XtermLike();
  for (const auto& [report, expected] : {std::pair{OldReport(65, 10, 5), "wheel down 10,5"},
                                         std::pair{OldReport(0, 200, 100), "press 200,100"}}) {
    for (std::size_t split = 1; split < report.size(); ++split) {
      decoder.Feed(report.substr(0, split));
      EXPECT_FALSE(decoder.Next().has_value()) << expected << " split at " << split;
      decoder.Feed(report.substr(split));
      const auto event = decoder.Next();
      ASSERT_TRUE(event.has_value()) << expected << " split at " << split;
      EXPECT_EQ(testing::KeyEventText(*event), expected) << "split at " << split;
      EXPECT_FALSE(decoder.Holding());
    }
  }
}

TEST(KeyDecoder, TheRestOfACutOldFormReportIsThrownAwayToo) {
  KeyDecoder decoder = XtermLike();
  const std::string report = OldReport(0, 200, 100);
  EXPECT_EQ(DecodeAll(decoder, report.substr(0, 4)), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, report.substr(4) + "q"), std::vector<std::string>{"71"});
  // A rest in two pieces.
  EXPECT_EQ(DecodeAll(decoder, report.substr(0, 4)), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, report.substr(4, 2)), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, report.substr(6) + "q"), std::vector<std::string>{"71"});
  // What follows and is no rest (a key's sequence) is read as it is.
  EXPECT_EQ(DecodeAll(decoder, "\033[M "), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, "\033OP"), std::vector<std::string>{"3B ext"});
}

// An old-form report cut short, its rest coming in later reads, each read
// settled (the escape delay passed). The report is a press at column 17,
// row 49: ESC [ M, " ", "1", "Q", each value printable, and "Q" would end the
// viewer if it leaked as a key.
struct CutOldReportCase {
  const char* what;
  std::vector<std::string> reads;
  std::vector<std::string> keys;
  friend std::ostream& operator<<(std::ostream& out, const CutOldReportCase& c) { return out << c.what; }
};

class CutOldReport : public ::testing::TestWithParam<CutOldReportCase> {};

TEST_P(CutOldReport, LeaksNothingOfItsRest) {
  KeyDecoder decoder = XtermLike();
  std::vector<std::string> keys;
  for (const std::string& read : GetParam().reads) {
    for (const std::string& key : DecodeAll(decoder, read)) keys.push_back(key);
  }
  EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, CutOldReport,
    ::testing::Values(
        CutOldReportCase{"after its button, the rest in two reads", {"\033[M ", "1", "Qx"}, {"78"}},
        CutOldReportCase{"before its values, the rest in three reads", {"\033[M", " ", "1", "Qx"}, {"78"}},
        CutOldReportCase{"before its values, the rest in two reads", {"\033[M", " 1", "Qx"}, {"78"}},
        CutOldReportCase{"before its row", {"\033[M 1", "Qx"}, {"78"}},
        CutOldReportCase{"after its button, the rest at once", {"\033[M ", "1Qx"}, {"78"}},
        CutOldReportCase{"a UTF-8 column cut in two", {"\033[M ", "\xc3", "\xa8", "Qx"}, {"78"}},
        CutOldReportCase{"the rest and then a key in the same read", {"\033[M", " 1Q", "x"}, {"78"}},
        // A control byte where a value should be: the rest did not come, and
        // what follows is typed.
        CutOldReportCase{"a key in place of its rest", {"\033[M ", "\rx1"}, {"0D", "78", "31"}},
        CutOldReportCase{"a key after part of its rest", {"\033[M", " ", "\rQ"}, {"0D", "51"}}),
    [](const ::testing::TestParamInfo<CutOldReportCase>& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(KeyDecoder, AMouseReportSplitAcrossTwoReadsIsOneEvent) {
  KeyDecoder decoder = XtermLike();
  for (const std::size_t split : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{6}, std::size_t{10}}) {
    const std::string report = "\033[<65;10;5M";
    decoder.Feed(report.substr(0, split));
    EXPECT_FALSE(decoder.Next().has_value()) << split;
    decoder.Feed(report.substr(split));
    const auto event = decoder.Next();
    ASSERT_TRUE(event.has_value()) << split;
    EXPECT_EQ(testing::KeyEventText(*event), "wheel down 10,5") << split;
    EXPECT_FALSE(decoder.Holding());
  }
}

// The escape delay passed in the middle of a report: what came is dropped,
// and so is the rest when it comes late, so that none of it is typed text.
TEST(KeyDecoder, TheRestOfACutReportIsThrownAwayToo) {
  KeyDecoder decoder = XtermLike();
  EXPECT_EQ(DecodeAll(decoder, "\033[<65;1"), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, "2;5Mq"), std::vector<std::string>{"71"});
  // A rest that comes in pieces.
  EXPECT_EQ(DecodeAll(decoder, "\033[<0;4"), std::vector<std::string>{});
  decoder.Feed("0;");
  EXPECT_FALSE(decoder.Next().has_value());
  EXPECT_EQ(DecodeAll(decoder, "12M"), std::vector<std::string>{});
  // What follows a cut report and is not its rest is read as typed.
  EXPECT_EQ(DecodeAll(decoder, "\033[<65;1"), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, "5x"), (std::vector<std::string>{"35", "78"}));
  EXPECT_EQ(DecodeAll(decoder, "\033[<65;1"), std::vector<std::string>{});
  EXPECT_EQ(DecodeAll(decoder, "\033OP"), std::vector<std::string>{"3B ext"});
}

TEST(KeyDecoder, SingleByteLocaleReadsItsOwnCharacters) {
  KeyDecoder decoder = XtermLike(/*utf8=*/false);
  // The C locale has no character above 7Fh: such a byte is no key.
  EXPECT_EQ(DecodeAll(decoder, "\xe9x"), std::vector<std::string>{"78"});
}

TEST(KeyTable, FunctionKeysFollowThePcScanCodes) {
  std::map<std::string, KeyCode> byName;
  for (const KeyTableEntry& entry : KeyTable()) byName[entry.name] = entry.key;
  struct Expected {
    const char* name;
    std::uint8_t code;
  };
  const Expected expected[] = {
      {"F1", 0x3B},       {"F10", 0x44},       {"F11", 0x85},       {"F12", 0x86},        {"Shift-F1", 0x54},
      {"Shift-F10", 0x5D}, {"Shift-F11", 0x87}, {"Shift-F12", 0x88}, {"Ctrl-F1", 0x5E},     {"Ctrl-F10", 0x67},
      {"Ctrl-F11", 0x89},  {"Ctrl-F12", 0x8A},  {"Alt-F1", 0x68},    {"Alt-F10", 0x71},     {"Alt-F11", 0x8B},
      {"Alt-F12", 0x8C},   {"Ctrl-Left", 0x73}, {"Ctrl-Right", 0x74}, {"Ctrl-Home", 0x77},  {"Ctrl-End", 0x75},
      {"Ctrl-PgUp", 0x84}, {"Ctrl-PgDn", 0x76}, {"Shift-Tab", 0x0F}, {"Up", 0x48},          {"Down", 0x50},
      {"Left", 0x4B},      {"Right", 0x4D},     {"PgUp", 0x49},      {"PgDn", 0x51},        {"Home", 0x47},
      {"End", 0x4F},       {"Ins", 0x52},       {"Del", 0x53},
  };
  for (const Expected& e : expected) {
    ASSERT_TRUE(byName.contains(e.name)) << e.name;
    EXPECT_EQ(byName[e.name], (KeyCode{e.code, true})) << e.name;
  }
}

TEST(KeyTable, EachCapabilityAndSequenceAppearsOnce) {
  std::set<std::string> capabilities;
  std::set<std::string> sequences;
  for (const KeyTableEntry& entry : KeyTable()) {
    EXPECT_TRUE(capabilities.insert(std::string(NameOf(entry.capability))).second) << NameOf(entry.capability);
    for (const char* sequence : entry.fallbacks) {
      if (sequence != nullptr) {
        EXPECT_TRUE(sequences.insert(sequence).second) << entry.name;
      }
    }
    for (const char* sequence : entry.otherForms) {
      if (sequence != nullptr) {
        EXPECT_TRUE(sequences.insert(sequence).second) << entry.name << " (other family)";
      }
    }
  }
}

TEST(KeyTable, AltLettersFollowTheKeyCodeboardRows) {
  const std::string rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const std::uint8_t firsts[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      EXPECT_EQ(AltScanCode(static_cast<char32_t>(rows[r][i])), firsts[r] + i) << rows[r][i];
      EXPECT_EQ(AltScanCode(static_cast<char32_t>(rows[r][i] + 32)), firsts[r] + i) << rows[r][i];
    }
  }
  EXPECT_EQ(AltScanCode(U'1'), 0x78);
  EXPECT_EQ(AltScanCode(U'9'), 0x80);
  EXPECT_EQ(AltScanCode(U'0'), 0x81);
  EXPECT_EQ(AltScanCode(U'-'), 0x82);
  EXPECT_EQ(AltScanCode(U'='), 0x83);
  EXPECT_FALSE(AltScanCode(U'[').has_value());
  EXPECT_FALSE(AltScanCode(U' ').has_value());
  EXPECT_FALSE(AltScanCode(0x13).has_value());
}

}  // namespace
}  // namespace selfdoc
