// The terminal's description: read once from the terminfo entry into a value
// that the writer, the keys and the display share, with the padding marks of
// its strings worked out.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "pipe_terminal.h"
#include "platform/host/builtin_terminals.h"
#include "platform/host/key_table.h"
#include "platform/host/capability_padding.h"
#include "platform/host/terminfo.h"
#include "support/key_event_text.h"
#include "support/test_name.h"

namespace selfdoc {
namespace {

using testing::KeyEventText;
using testing::PipeTerminal;

struct PaddingCase {
  const char* text;
  const char* sent;
};

class Padding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(Padding, MarksAreTakenOutAndTheRestKept) { EXPECT_EQ(WithoutPadding(GetParam().text), GetParam().sent); }

INSTANTIATE_TEST_SUITE_P(Marks, Padding,
                         ::testing::Values(PaddingCase{"\033[K$<3>", "\033[K"},
                                           PaddingCase{"\033[H\033[J$<50>", "\033[H\033[J"},
                                           PaddingCase{"$<2>\033[1m", "\033[1m"},
                                           PaddingCase{"a$<1.5*/>b", "ab"},
                                           PaddingCase{"a$<5/>b$<.5>c", "abc"},
                                           PaddingCase{"$<>", "$<>"},        // no delay: text
                                           PaddingCase{"$<.>", "$<.>"},
                                           PaddingCase{"$<5", "$<5"},        // not closed
                                           PaddingCase{"$<5x>", "$<5x>"},
                                           PaddingCase{"100$", "100$"},
                                           PaddingCase{"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"}));

int DevNull() { return ::open("/dev/null", O_WRONLY | O_CLOEXEC); }

TEST(TerminfoDescription, HoldsTheUsedCapabilitiesOfTheEntry) {
  const int fd = DevNull();
  const auto xterm = terminfo::Read("xterm", fd);
  ASSERT_TRUE(xterm.has_value());
  EXPECT_EQ(xterm->type, "xterm");
  EXPECT_EQ(xterm->String(Capability::kCup), "\033[%i%p1%d;%p2%dH");
  EXPECT_EQ(xterm->String(Capability::kCivis), "\033[?25l");
  EXPECT_EQ(xterm->String(Capability::kVpa), "\033[%i%p1%dd") << "a move the writer plans with";
  EXPECT_EQ(xterm->String(Capability::kKLFT5), "\033[1;5D") << "an extended key capability";
  EXPECT_EQ(xterm->Number(Capability::kColors), 8);
  EXPECT_TRUE(xterm->Flag(Capability::kBce));

  const auto vt100 = terminfo::Read("vt100", fd);
  ASSERT_TRUE(vt100.has_value());
  EXPECT_EQ(vt100->String(Capability::kClear), "\033[H\033[J") << "padding worked out";
  EXPECT_EQ(vt100->String(Capability::kSetaf), "");
  EXPECT_EQ(vt100->Number(Capability::kColors), -1);
  EXPECT_FALSE(vt100->Flag(Capability::kBce));

  EXPECT_FALSE(terminfo::Read("no-such-terminal-type", fd).has_value());
  ::close(fd);
}

// Everything the key table looks up is in the description.
TEST(TerminfoDescription, HoldsEveryKeyOfTheTable) {
  const int fd = DevNull();
  const auto xterm = terminfo::Read("xterm-256color", fd);
  ::close(fd);
  ASSERT_TRUE(xterm.has_value());
  for (const Capability name : {Capability::kKcuu1, Capability::kKf1, Capability::kKf60, Capability::kKDC5,
                                Capability::kKNXT3}) {
    EXPECT_NE(xterm->String(name), "") << NameOf(name);
  }
  std::size_t keys = 0;
  for (const KeyTableEntry& key : KeyTable()) keys += xterm->String(key.capability).empty() ? 0U : 1U;
  EXPECT_GE(keys, KeyTable().size() - 6) << "xterm names nearly every key of the table";
}

// The capabilities infocmp lists for type, by kind ("=" a string, "#" a
// number, "" a flag); empty when infocmp is missing or lacks the type.
std::set<std::pair<std::string, char>> InfocmpCapabilities(const char* type) {
  std::set<std::pair<std::string, char>> names;
  FILE* listing = ::popen((std::string("infocmp -x -1 ") + type + " 2>/dev/null").c_str(), "r");
  if (listing == nullptr) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, listing) != nullptr) {
    if (line[0] != '\t') continue;  // the comment and the entry's names
    const std::string item(line + 1);
    const std::size_t end = item.find_first_of("=#,");
    if (end == std::string::npos || end == 0) continue;
    const char kind = item[end] == ',' ? '\0' : item[end];
    if (kind == '\0' && end > 0 && item[end - 1] == '@') continue;  // cancelled
    names.emplace(item.substr(0, end), kind);
  }
  ::pclose(listing);
  return names;
}

char KindMark(CapabilityKind kind) {
  switch (kind) {
    case CapabilityKind::kString:
      return '=';
    case CapabilityKind::kNumber:
      return '#';
    case CapabilityKind::kFlag:
      break;
  }
  return '\0';
}

// The one table of capabilities is what the reader and the built-in
// generator go by: every capability of the table that the entry has is in
// the description (from terminfo and built in), of its kind, and nothing else.
class CapabilityTable : public ::testing::TestWithParam<const char*> {};

TEST_P(CapabilityTable, EveryCapabilityTheEntryHasIsKept) {
  const auto listed = InfocmpCapabilities(GetParam());
  if (listed.empty()) GTEST_SKIP() << "infocmp does not list " << GetParam();
  const int fd = DevNull();
  const auto fromTerminfo = terminfo::Read(GetParam(), fd);
  ::close(fd);
  ASSERT_TRUE(fromTerminfo.has_value());
  const auto builtIn = BuiltInDescription(GetParam());
  ASSERT_TRUE(builtIn && builtIn->type == GetParam());
  std::size_t kept = 0;
  for (const CapabilityInfo& info : Capabilities()) {
    const bool has = listed.contains({std::string(info.name), KindMark(info.kind)});
    kept += has ? 1U : 0U;
    for (const TerminalDescription* description : {&*fromTerminfo, &*builtIn}) {
      const bool held = description->strings.contains(info.capability) ||
                        description->numbers.contains(info.capability) || description->flags.contains(info.capability);
      EXPECT_EQ(held, has) << GetParam() << " " << info.name << (description == &*builtIn ? " built in" : "");
    }
  }
  EXPECT_EQ(fromTerminfo->strings.size() + fromTerminfo->numbers.size() + fromTerminfo->flags.size(), kept);
}

INSTANTIATE_TEST_SUITE_P(Families, CapabilityTable,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux", "vt100"),
                         selfdoc::testing::TestNameOfParam);

// A description is asked only by the table's enum: no name, so that the
// writer cannot ask for a capability the table (and so the reader and the
// built-in descriptions) lacks.
template <typename Key>
concept AsksBy = requires(const TerminalDescription& description, Key key) {
  description.String(key);
} || requires(const TerminalDescription& description, Key key) {
  description.Number(key);
} || requires(const TerminalDescription& description, Key key) { description.Flag(key); };

TEST(CapabilityTable, IsTheOnlyWayToAskADescription) {
  EXPECT_TRUE(AsksBy<Capability>);
  EXPECT_FALSE(AsksBy<const char*>);
  EXPECT_FALSE(AsksBy<std::string_view>);
  EXPECT_FALSE(AsksBy<std::string>);
  EXPECT_FALSE(AsksBy<int>) << "nor by a bare number";
}

TEST(CapabilityTable, NamesEachCapabilityOnceInTheEnumsOrder) {
  std::set<std::string_view> names;
  for (std::size_t at = 0; at < Capabilities().size(); ++at) {
    const CapabilityInfo& info = Capabilities()[at];
    EXPECT_EQ(static_cast<std::size_t>(info.capability), at) << info.name;
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(&InfoOf(info.capability), &info) << info.name;
  }
  EXPECT_EQ(NameOf(Capability::kVpa), "vpa");
  EXPECT_EQ(InfoOf(Capability::kBce).kind, CapabilityKind::kFlag);
  EXPECT_EQ(InfoOf(Capability::kCols).kind, CapabilityKind::kNumber);
}

// Each open terminal keeps its own description: one opened later with another
// type changes nothing of what the first sends.
TEST(TerminalDescription, TwoTerminalsOfDifferentTypesInOneProcess) {
  PipeTerminal colour("xterm-256color", "C.UTF-8", false, false, std::nullopt, {{"SELFDOC_COLOURS", "palette"}});
  PipeTerminal plain("vt100");
  EXPECT_EQ(colour.session->description().type, "xterm-256color");
  EXPECT_EQ(plain.session->description().type, "vt100");

  ScreenGrid grid(25);
  grid.SetCellAt(ScreenGrid::IndexOf(1, 1), {'A', 0x1E});
  constexpr CursorState kHidden{1, 1, 0, 0};
  colour.display->Present(grid, kHidden);
  plain.display->Present(grid, kHidden);
  const std::string fromColour = colour.TakeOutput();
  const std::string fromPlain = plain.TakeOutput();
  EXPECT_NE(fromColour.find("\033[?25l"), std::string::npos) << "xterm hides the cursor";
  EXPECT_NE(fromColour.find("\033[93;44mA"), std::string::npos) << "xterm's colours";
  EXPECT_EQ(fromPlain.find("\033[?25l"), std::string::npos) << "vt100 has no civis";
  EXPECT_EQ(fromPlain.find("44m"), std::string::npos) << "vt100 has no colours";

  colour.Type("\033[1;5D");
  EXPECT_EQ(KeyEventText(colour.keys->WaitKey()), KeyEventText(KeyEvent::Key({scan::kCtrlLeft, true})));
}

// GNU screen (STY names its session) erases in the default background unless
// told otherwise, whatever TERM says: under it the entry's bce is not
// trusted, and a coloured row's blank tail goes out as blanks, not as an
// erase that would leave the default background.
struct EraseCase {
  const char* type;
  bool insideScreen;
  bool erasesInColour;
};

class ErasesInColour : public ::testing::TestWithParam<EraseCase> {};

TEST_P(ErasesInColour, OnlyWhereTheTerminalDoesSo) {
  const EraseCase& c = GetParam();
  PipeTerminal::Environment environment = {{"SELFDOC_COLOURS", "palette"}};
  if (c.insideScreen) environment.emplace_back("STY", "4242.pts-1.host");
  PipeTerminal terminal(c.type, "C.UTF-8", false, false, std::nullopt, environment);
  EXPECT_EQ(terminal.session->description().Flag(Capability::kBce), c.erasesInColour);
  ScreenGrid grid(25);
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, 2), {' ', 0x1E});
  grid.SetCellAt(ScreenGrid::IndexOf(1, 2), {'A', 0x1E});
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  const std::string sent = terminal.TakeOutput();
  const std::size_t row = sent.find("mA");  // the row, after its colours
  ASSERT_NE(row, std::string::npos) << sent;
  const std::string rest = sent.substr(row);
  EXPECT_EQ(rest.find("\033[K") != std::string::npos, c.erasesInColour) << rest;
  if (!c.erasesInColour) {
    EXPECT_NE(rest.find("A" + std::string(ScreenGrid::kColumns - 1, ' ')), std::string::npos) << rest;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ErasesInColour,
                         ::testing::Values(EraseCase{"xterm-256color", false, true},
                                           EraseCase{"xterm-256color", true, false},
                                           EraseCase{"rxvt-unicode-256color", true, false},
                                           EraseCase{"screen-256color", false, false}),
                         [](const ::testing::TestParamInfo<EraseCase>& param) {
                           return selfdoc::testing::TestNameOf(param.param.type) +
                                  (param.param.insideScreen ? "_InsideScreen" : "");
                         });

// The built-in entries are the build machine's own: each holds what terminfo
// holds of it, string for string.
class BuiltInFamily : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltInFamily, HoldsWhatTerminfoHolds) {
  const int fd = DevNull();
  const auto fromTerminfo = terminfo::Read(GetParam(), fd);
  ::close(fd);
  ASSERT_TRUE(fromTerminfo.has_value()) << GetParam() << " is in the test machine's database";
  const auto builtIn = BuiltInDescription(GetParam());
  ASSERT_TRUE(builtIn.has_value()) << GetParam();
  EXPECT_EQ(builtIn->type, GetParam());
  EXPECT_EQ(builtIn->strings, fromTerminfo->strings);
  EXPECT_EQ(builtIn->numbers, fromTerminfo->numbers);
  EXPECT_EQ(builtIn->flags, fromTerminfo->flags);
  EXPECT_NE(builtIn->String(Capability::kCup), "");
}

INSTANTIATE_TEST_SUITE_P(Families, BuiltInFamily,
                         ::testing::Values("xterm", "xterm-256color", "tmux", "tmux-256color", "screen",
                                           "screen-256color", "rxvt-unicode", "rxvt-unicode-256color", "linux",
                                           "vt100", "vt220"),
                         selfdoc::testing::TestNameOfParam);

struct FamilyCase {
  const char* type;
  const char* family;  // "" for none
};

class FamilyOfType : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyOfType, IsTheLongestEntryTheTypeBeginsWith) {
  const auto description = BuiltInDescription(GetParam().type);
  EXPECT_EQ(description ? description->type : std::string(), GetParam().family) << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(Types, FamilyOfType,
                         ::testing::Values(FamilyCase{"xterm", "xterm"}, FamilyCase{"xterm-kitty", "xterm"},
                                           FamilyCase{"xterm-256color", "xterm-256color"},
                                           FamilyCase{"xterm-256color-italic", "xterm-256color"},
                                           FamilyCase{"screen.xterm-256color", "screen"},
                                           FamilyCase{"screen-256color-bce", "screen-256color"},
                                           FamilyCase{"tmux-direct", "tmux"}, FamilyCase{"linux-16color", "linux"},
                                           FamilyCase{"vt220-8bit", "vt220"}, FamilyCase{"vt100-am", "vt100"},
                                           FamilyCase{"rxvt-unicode-256color", "rxvt-unicode-256color"},
                                           FamilyCase{"rxvt", ""}, FamilyCase{"xtermish", ""},
                                           FamilyCase{"kitty", ""}, FamilyCase{"vt", ""}, FamilyCase{"", ""}));

// A type that neither the database nor the built-in table knows (a new
// emulator's own) is taken as an ANSI terminal: xterm-256color's codes without
// the ones only xterm's kin read, with one line on standard error that says
// so and how to choose.
TEST(TerminalDescription, ATypeUnknownToBothIsTakenAsAnsi) {
  ::testing::internal::CaptureStderr();
  PipeTerminal unknown("nosuchterm");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "Unknown terminal type \"nosuchterm\": taken as ANSI (set TERM to choose another).\n");
  const TerminalDescription& description = unknown.session->description();
  const auto xterm = BuiltInDescription("xterm-256color");
  ASSERT_TRUE(xterm.has_value());
  EXPECT_EQ(description.type, "ansi");
  for (const Capability kept : {Capability::kCup, Capability::kSetaf, Capability::kSmcup, Capability::kCsr,
                                Capability::kVpa, Capability::kKf1, Capability::kKLFT5}) {
    EXPECT_EQ(description.String(kept), xterm->String(kept)) << NameOf(kept);
    EXPECT_NE(description.String(kept), "") << NameOf(kept);
  }
  EXPECT_EQ(description.Number(Capability::kColors), 256);
  for (const Capability extra : {Capability::kSmm, Capability::kXM, Capability::kCvvis}) {
    EXPECT_EQ(description.String(extra), "") << NameOf(extra);
    EXPECT_NE(xterm->String(extra), "") << NameOf(extra) << " is xterm's";
  }
  EXPECT_FALSE(description.Flag(Capability::kBce));
  // It draws in xterm's codes.
  ScreenGrid grid(25);
  grid.SetCellAt(ScreenGrid::IndexOf(5, 3), {'A', 0x07});
  unknown.display->Present(grid, CursorState{1, 1, 0, 0});
  const std::string sent = unknown.TakeOutput();
  const std::size_t clear = sent.find("\033[H\033[2J");
  ASSERT_NE(clear, std::string::npos) << sent;
  EXPECT_NE(sent.find("    A", clear), std::string::npos) << sent;
}

// A dumb terminal is no emulator: known or not, it is refused.
TEST(TerminalDescription, ADumbTypeUnknownToBothIsRefused) {
  ::testing::internal::CaptureStderr();
  try {
    PipeTerminal unknown("dumb-nosuchterm");
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "cannot use the terminal type \"dumb-nosuchterm\"");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace selfdoc
