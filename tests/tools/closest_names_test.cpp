// "Did you mean": the nearest names to a slip, and none for a word that is
// no slip of any of them.

#include <gtest/gtest.h>

#include <string_view>

#include "selfdoc/manuscript/closest_names.h"

namespace selfdoc::authoring {
namespace {

constexpr std::string_view kNames[] = {"build", "view", "convert", "dump", "check", "bind"};

TEST(ClosestNames, NamesTheNearestOrNone) {
  struct Case {
    std::string_view typed;
    std::string said;
  };
  const Case cases[] = {
      {"biuld", " (did you mean build?)"},   // two neighbours swapped
      {"buil", " (did you mean build?)"},    // one dropped
      {"buildd", " (did you mean build?)"},  // one added
      {"vuew", " (did you mean view?)"},     // one changed
      {"bund", " (did you mean bind?)"},
      {"bidn", " (did you mean bind?)"},
      {"dumb", " (did you mean dump?)"},
      {"bin", " (did you mean bind?)"},
      {"covnert", " (did you mean convert?)"},
      {"xyzzy", ""},
      {"b", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DidYouMean(c.typed, kNames), c.said) << c.typed;
}

TEST(ClosestNames, TiesAreAllNamedInTheirOrder) {
  constexpr std::string_view names[] = {"cat", "bat", "hat"};
  EXPECT_EQ(DidYouMean("at", names, "--"), " (did you mean --cat, --bat or --hat?)");
  EXPECT_EQ(ClosestNames("rat", names), (std::vector<std::string>{"cat", "bat", "hat"}));
}

TEST(ClosestNames, ALongWordMayBeFartherOff) {
  constexpr std::string_view names[] = {"colour-scheme", "menu-colours"};
  EXPECT_EQ(ClosestNames("color-schem", names), std::vector<std::string>{"colour-scheme"});  // two edits
  EXPECT_TRUE(ClosestNames("colorsch", names).empty());
}

}  // namespace
}  // namespace selfdoc::authoring
