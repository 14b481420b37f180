// Whether the terminal takes UTF-8: the environment's locale where the machine
// has it; where it has not (a container without locale files), what the first
// set of LC_ALL, LC_CTYPE and LANG names.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "pipe_terminal.h"
#include "platform/cp437.h"
#include "platform/host/host_locale.h"

namespace selfdoc {
namespace {

struct LocaleCase {
  const char* name;
  const char* lcAll;  // null: not set
  const char* lcCtype;
  const char* lang;
  bool utf8;
};

// Sets the three variables for one scope and puts them and the C locale back.
class ScopedLocaleVariables {
 public:
  explicit ScopedLocaleVariables(const LocaleCase& c) {
    for (int i = 0; i < 3; ++i) {
      const char* before = std::getenv(kNames[i]);
      if (before != nullptr) before_[i] = before;
      had_[i] = before != nullptr;
    }
    Set("LC_ALL", c.lcAll);
    Set("LC_CTYPE", c.lcCtype);
    Set("LANG", c.lang);
  }
  ~ScopedLocaleVariables() {
    for (int i = 0; i < 3; ++i) Set(kNames[i], had_[i] ? before_[i].c_str() : nullptr);
    std::setlocale(LC_ALL, "C");
  }
  ScopedLocaleVariables(const ScopedLocaleVariables&) = delete;
  ScopedLocaleVariables& operator=(const ScopedLocaleVariables&) = delete;

 private:
  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string before_[3];
  bool had_[3] = {};
};

class LocaleRule : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleRule, TellsWhetherTheTerminalTakesUtf8) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(LocaleNamesUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
  const ScopedLocaleVariables scope(c);
  EXPECT_EQ(AdoptLocaleIsUtf8(), c.utf8);
}

// "xx_YY" locales are installed nowhere; C.UTF-8 is, on every glibc system.
INSTANTIATE_TEST_SUITE_P(
    Environments, LocaleRule,
    ::testing::Values(LocaleCase{"MissingUtf8Lang", nullptr, nullptr, "xx_YY.UTF-8", true},
                      LocaleCase{"MissingUtf8LangLowerCase", nullptr, nullptr, "xx_YY.utf8", true},
                      LocaleCase{"MissingUtf8LangWithModifier", nullptr, nullptr, "xx_YY.UTF-8@euro", true},
                      LocaleCase{"CtypeBeforeLang", nullptr, "xx_YY.UTF-8", "C", true},
                      LocaleCase{"AllBeforeTheOthers", "xx_YY.ISO-8859-1", "xx_YY.UTF-8", "xx_YY.UTF-8", false},
                      LocaleCase{"EmptyCountsAsNotSet", "", "", "xx_YY.UTF-8", true},
                      LocaleCase{"MissingLocaleWithoutCodeset", nullptr, nullptr, "xx_YY", false},
                      LocaleCase{"MissingUtf16Locale", nullptr, nullptr, "xx_YY.UTF-16", false},
                      LocaleCase{"LangC", nullptr, nullptr, "C", false},
                      LocaleCase{"NoLocaleVariables", nullptr, nullptr, nullptr, false},
                      LocaleCase{"InstalledNonUtf8WinsOverLang", nullptr, "C", "xx_YY.UTF-8", false},
                      LocaleCase{"InstalledUtf8Locale", nullptr, nullptr, "C.utf8", true}),
    [](const ::testing::TestParamInfo<LocaleCase>& param) { return param.param.name; });

// On such a machine frames and glyphs go out in UTF-8, not as ASCII stand-ins.
TEST(LocaleRule, AMissingUtf8LocaleStillShowsTheGlyphs) {
  const ScopedLocaleVariables scope({"", nullptr, nullptr, nullptr, true});
  testing::PipeTerminal terminal("xterm", "xx_YY.UTF-8");
  EXPECT_TRUE(terminal.session->utf8());
  ScreenGrid grid(25);
  grid.SetCellAt(ScreenGrid::IndexOf(1, 1), {0xC9, 0x07});  // a frame's corner
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  EXPECT_NE(terminal.TakeOutput().find(GlyphUtf8(0xC9)), std::string::npos);
}

}  // namespace
}  // namespace selfdoc
