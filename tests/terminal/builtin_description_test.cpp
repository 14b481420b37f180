// The built guide on a machine without the terminal's terminfo entry: in a
// mount namespace whose terminfo folders are empty (and TERMINFO_DIRS names an
// empty folder), each common family's TERM starts on the description built
// into the program and draws what it draws with the database.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

using selfdoc::testing::PaneCells;
using selfdoc::testing::TmuxHarness;

// Runs its arguments with the terminfo database out of sight; ends with 99
// when the database can still be read.
constexpr const char* kWithoutTerminfo =
    "empty=$1; shift; "
    "for d in /etc/terminfo /lib/terminfo /usr/share/terminfo /usr/lib/terminfo \"$HOME/.terminfo\"; do "
    "  if [ -d \"$d\" ]; then mount --bind \"$empty\" \"$d\" || exit 98; fi; "
    "done; "
    "unset TERMINFO; export TERMINFO_DIRS=\"$empty\"; "
    "if infocmp \"$TERM\" >/dev/null 2>&1; then echo 'terminfo is still there'; exit 99; fi; "
    "exec \"$@\"";

bool NamespacesAllowed() {
  return std::system("unshare -rm true >/dev/null 2>&1") == 0;
}

std::string Describe(const PaneCells& cells) {
  std::string text;
  for (const auto& row : cells) {
    text += "|";
    for (const auto& cell : row) text += cell.text;
    text += "\n";
  }
  return text;
}

bool Same(const PaneCells& a, const PaneCells& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t y = 0; y < a.size(); ++y) {
    if (a[y].size() != b[y].size()) return false;
    for (std::size_t x = 0; x < a[y].size(); ++x) {
      const auto& p = a[y][x];
      const auto& q = b[y][x];
      if (p.text != q.text || p.fg != q.fg || p.bg != q.bg || p.bold != q.bold || p.underline != q.underline ||
          p.blink != q.blink || p.reverse != q.reverse) {
        return false;
      }
    }
  }
  return true;
}

class BuiltInDescription : public ::testing::TestWithParam<const char*> {
 protected:
  // The pane once the guide's first screen shows and has settled, then after
  // a page down.
  std::vector<PaneCells> Screens(const std::vector<std::string>& argv) {
    TmuxHarness tmux;
    std::vector<PaneCells> screens;
    if (!tmux.Start(80, 25, argv, {{"TERM", GetParam()}})) {
      ADD_FAILURE() << "tmux refused";
      return screens;
    }
    for (const char* key : {"", "Enter"}) {
      if (*key != '\0') tmux.SendKeys({key});
      const char* awaited = *key == '\0' ? "Select with arrow keys" : "L:";
      if (!tmux.WaitForText(awaited)) {
        ADD_FAILURE() << GetParam() << ": no \"" << awaited << "\"\n" << tmux.ScreenText();
        return screens;
      }
      PaneCells settled = tmux.CaptureCells();
      tmux.WaitUntil([&] {
        PaneCells now = tmux.CaptureCells();
        const bool same = Same(now, settled);
        settled = std::move(now);
        return same;
      });
      screens.push_back(settled);
    }
    tmux.SendKeys({"Q"});
    EXPECT_TRUE(tmux.WaitForText("[exit 0]")) << GetParam() << "\n" << tmux.ScreenText();
    return screens;
  }
};

TEST_P(BuiltInDescription, StartsAndDrawsAsWithTheDatabase) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!NamespacesAllowed()) GTEST_SKIP() << "unshare -rm is not allowed here: the database cannot be hidden";
  std::filesystem::path guide;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide));
  selfdoc::testing::TempDir empty;

  const std::vector<PaneCells> withDatabase = Screens({guide.string()});
  const std::vector<PaneCells> builtIn =
      Screens({"unshare", "-rm", "sh", "-c", kWithoutTerminfo, "sh", empty.path(), guide.string()});
  ASSERT_EQ(withDatabase.size(), 2u);
  ASSERT_EQ(builtIn.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(Same(builtIn[i], withDatabase[i])) << GetParam() << ", screen " << i + 1 << " built in:\n"
                                                    << Describe(builtIn[i]) << "with the database:\n"
                                                    << Describe(withDatabase[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, BuiltInDescription,
                         ::testing::Values("xterm", "xterm-256color", "tmux", "tmux-256color", "screen",
                                           "screen-256color", "rxvt-unicode", "rxvt-unicode-256color", "linux",
                                           "vt100", "vt220"),
                         selfdoc::testing::TestNameOfParam);

// A type that neither the database nor the table knows (a new emulator's
// own, as foot's and wezterm's): the guide starts as on an ANSI terminal and
// says so on standard error, where the reader sees it after the document; a
// dumb terminal is still refused, known to the database or not.
struct UnknownTypeCase {
  const char* type;
  bool hideDatabase;
  const char* said;  // what stays on the pane after the guide
  bool opens;
};

constexpr const char* kTakenAsAnsi =
    "Unknown terminal type \"nosuchterm\": taken as ANSI (set TERM to choose another).";

class UnknownType : public ::testing::TestWithParam<UnknownTypeCase> {};

TEST_P(UnknownType, IsTakenAsAnsiButDumbIsRefused) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  if (GetParam().hideDatabase && !NamespacesAllowed()) GTEST_SKIP() << "unshare -rm is not allowed here";
  std::filesystem::path guide;
  ASSERT_NO_FATAL_FAILURE(testing::FindBuiltProgram("guide", guide));
  selfdoc::testing::TempDir empty;
  std::vector<std::string> argv = {guide.string()};
  if (GetParam().hideDatabase) argv = {"unshare", "-rm", "sh", "-c", kWithoutTerminfo, "sh", empty.path(), guide.string()};
  TmuxHarness tmux;
  ASSERT_TRUE(tmux.Start(80, 25, argv, {{"TERM", GetParam().type}}));
  if (GetParam().opens) {
    ASSERT_TRUE(tmux.WaitForText("Select with arrow keys")) << tmux.ScreenText();
    tmux.SendKeys({"Q"});
    ASSERT_TRUE(tmux.WaitForText("[exit 0]")) << tmux.ScreenText();
  } else {
    ASSERT_TRUE(tmux.WaitForText("[exit 1]")) << tmux.ScreenText();
  }
  const std::string shown = tmux.ScreenText();
  EXPECT_NE(shown.find(GetParam().said), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnknownType,
    ::testing::Values(UnknownTypeCase{"nosuchterm", false, kTakenAsAnsi, true},
                      UnknownTypeCase{"nosuchterm", true, kTakenAsAnsi, true},
                      UnknownTypeCase{"dumb", false, "cannot show a full-screen document", false},
                      UnknownTypeCase{"dumb", true, "cannot use the terminal type \"dumb\"", false}),
    [](const ::testing::TestParamInfo<UnknownTypeCase>& param) {
      return selfdoc::testing::TestNameOf(param.param.type) + (param.param.hideDatabase ? "_WithoutTheDatabase" : "");
    });

}  // namespace
}  // namespace selfdoc
