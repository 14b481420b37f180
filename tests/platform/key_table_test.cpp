// The key table and the decoder, on scripted ncurses input: terminal keys to
// the PC codes the program reads.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host/key_decoder.h"
#include "platform/host/key_table.h"
#include "support/key_event_text.h"

namespace selfdoc {
namespace {

// A terminfo entry in a map: capability -> code; sequences get codes from 1000.
class FakeResolver final : public KeyCodeResolver {
 public:
  std::map<std::string, int> capabilities;
  std::map<std::string, int> sequences;
  int next = 1000;

  int CodeForCapability(const char* capability) override {
    const auto found = capabilities.find(capability);
    return found == capabilities.end() ? 0 : found->second;
  }
  int CodeForSequence(const char* sequence) override {
    auto [it, added] = sequences.try_emplace(sequence, next);
    if (added) ++next;
    return it->second;
  }
};

class QueueInput final : public RawKeyInput {
 public:
  std::deque<RawKey> keys;
  std::optional<RawKey> Next() override {
    if (keys.empty()) return std::nullopt;
    RawKey key = keys.front();
    keys.pop_front();
    return key;
  }
};

RawKey Char(std::uint32_t c) { return RawKey{false, c}; }
RawKey Code(int code) { return RawKey{true, static_cast<std::uint32_t>(code)}; }

std::vector<std::string> DecodeAll(KeyDecoder& decoder, std::vector<RawKey> raw) {
  QueueInput input;
  input.keys.assign(raw.begin(), raw.end());
  std::vector<std::string> out;
  while (auto event = decoder.Decode(input)) out.push_back(testing::KeyEventText(*event));
  return out;
}

// Codes a terminal like xterm gives its keys in this fake terminfo.
constexpr int kF1 = 265, kCtrlLeft = 545, kBackTab = 353, kBackspaceKey = 263, kEnterKey = 343, kPgDn = 338;

KeyDecoder XtermLike() {
  FakeResolver resolver;
  resolver.capabilities = {{"kf1", kF1},          {"kLFT5", kCtrlLeft}, {"kcbt", kBackTab},
                           {"kbs", kBackspaceKey}, {"kent", kEnterKey},  {"knp", kPgDn}};
  return KeyDecoder(KeyMap::Build(resolver));
}

struct DecodeCase {
  const char* what;
  std::vector<RawKey> raw;
  std::vector<std::string> events;
};

class KeyDecoderCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderCases, GivesThePcCodes) {
  KeyDecoder decoder = XtermLike();
  EXPECT_EQ(DecodeAll(decoder, GetParam().raw), GetParam().events) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderCases,
    ::testing::Values(
        DecodeCase{"F1 is 3Bh extended", {Code(kF1)}, {"3B ext"}},
        DecodeCase{"semicolon is 3Bh ordinary", {Char(';')}, {"3B"}},
        DecodeCase{"Ctrl-Left", {Code(kCtrlLeft)}, {"73 ext"}},
        DecodeCase{"PgDn", {Code(kPgDn)}, {"51 ext"}},
        DecodeCase{"Shift-Tab", {Code(kBackTab)}, {"0F ext"}},
        DecodeCase{"Alt-C", {Char(27), Char('c')}, {"2E ext"}},
        DecodeCase{"Alt-Shift-C reads as Alt-C", {Char(27), Char('C')}, {"2E ext"}},
        DecodeCase{"Alt-Q, Alt-M, Alt-1, Alt-0", {Char(27), Char('q'), Char(27), Char('m'), Char(27), Char('1'),
                                                 Char(27), Char('0')},
                   {"10 ext", "32 ext", "78 ext", "81 ext"}},
        DecodeCase{"lone Esc", {Char(27)}, {"1B"}},
        DecodeCase{"Esc Esc is two Escs", {Char(27), Char(27)}, {"1B", "1B"}},
        DecodeCase{"Esc before a function key keeps the key", {Char(27), Code(kF1)}, {"1B", "3B ext"}},
        DecodeCase{"Esc before Ctrl-S keeps Ctrl-S", {Char(27), Char(0x13)}, {"1B", "13"}},
        DecodeCase{"Ctrl-S and Ctrl-L arrive", {Char(0x13), Char(0x0C)}, {"13", "0C"}},
        DecodeCase{"Ctrl-C is Ctrl-Break", {Char(3)}, {"break"}},
        DecodeCase{"Backspace as 127, 8 and the ncurses key", {Char(127), Char(8), Code(kBackspaceKey)},
                   {"08", "08", "08"}},
        DecodeCase{"Enter as CR and the keypad key", {Char('\r'), Code(kEnterKey)}, {"0D", "0D"}},
        DecodeCase{"Tab", {Char('\t')}, {"09"}},
        DecodeCase{"a typed e-acute is 82h", {Char(0xE9)}, {"82"}},
        DecodeCase{"characters outside the set are skipped", {Char(0x20AC), Char('x')}, {"78"}},
        DecodeCase{"unknown key codes are skipped", {Code(999), Code(410), Char('z')}, {"7A"}}),
    [](const auto& param) {
      std::string name;
      for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(KeyMap, FallbackSequencesFillWhatTerminfoLacks) {
  FakeResolver resolver;  // a terminal without any modified keys
  const KeyMap map = KeyMap::Build(resolver);
  ASSERT_TRUE(resolver.sequences.contains("\033[1;5D"));
  const auto ctrlLeft = map.Lookup(resolver.sequences["\033[1;5D"]);
  ASSERT_TRUE(ctrlLeft.has_value());
  EXPECT_EQ(*ctrlLeft, (KeyCode{0x73, true}));
  const auto ctrlPgDn = map.Lookup(resolver.sequences["\033[6;5~"]);
  ASSERT_TRUE(ctrlPgDn.has_value());
  EXPECT_EQ(*ctrlPgDn, (KeyCode{0x76, true}));
}

TEST(KeyMap, TerminfoWinsOverAFallbackSequenceWithTheSameCode) {
  // This terminal's terminfo gives code 7 to F1, and the Ctrl-Left fallback
  // sequence happens to be known under the same code: F1 must stay F1.
  class Clashing final : public KeyCodeResolver {
   public:
    int CodeForCapability(const char* capability) override { return std::string(capability) == "kf1" ? 7 : 0; }
    int CodeForSequence(const char* sequence) override { return std::string(sequence) == "\033[1;5D" ? 7 : 0; }
  } resolver;
  const KeyMap map = KeyMap::Build(resolver);
  EXPECT_EQ(map.Lookup(7), (KeyCode{0x3B, true}));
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
    EXPECT_TRUE(capabilities.insert(entry.capability).second) << entry.capability;
    for (const char* sequence : entry.fallbacks) {
      if (sequence != nullptr) {
        EXPECT_TRUE(sequences.insert(sequence).second) << entry.name;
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
