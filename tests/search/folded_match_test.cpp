// The search's case folding: a..z match their capitals, every other
// character only itself, wherever it stands in the word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/folded_match.h"

namespace selfdoc {
namespace {

struct FoldCase {
  std::string pattern;  // as the search keeps it: capitals
  std::string line;
  std::size_t found;  // from 1; 0: not found
};

TEST(FoldedMatch, SmallLettersAToZMatchTheirCapitalsAnywhereInTheWord) {
  const std::vector<FoldCase> cases = {
      {"BUZZ", "the buzzer", 5},    // z after the first letter
      {"QUIZ", "a Quiz", 3},
      {"AZ", "az", 1},
      {"AZ", "aZ", 1},
      {"ZA", "za", 1},             // z as the first letter
      {"ZZZ", "zzZ", 1},
      {"AB", "ab", 1},             // a after the first letter
      {"BA", "xba", 2},
      {"A", "`a", 2},              // ` lies just before a: no letter
      {"@", "`", 0},
      {"[", "{", 0},               // { lies just after z: no letter
      {"Z[", "z{", 0},
      {"Z{", "z{", 1},
      {"\x82", "\x82", 1},         // a byte above 127 only itself
      {"\x82", "\xA2", 0},
      {"BUZZ", "the buz", 0},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE("\"" + c.pattern + "\" in \"" + c.line + "\"");
    EXPECT_EQ(FindFolded(c.pattern, c.line), c.found);
  }
}

}  // namespace
}  // namespace selfdoc
