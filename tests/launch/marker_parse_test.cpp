#include "launch/marker_parse.h"

#include <string>

#include <gtest/gtest.h>

namespace selfdoc {
namespace {

struct ParseCase {
  const char* what;
  std::string line;
  std::string program;
  std::string written;
  std::string arguments;
  bool noSwap;
  bool noPause;
};

TEST(ParseMarker, Table) {
  const std::string longCommand = "prog " + std::string(90, 'a');
  const ParseCase cases[] = {
      {"a name and a file argument", "[X:edit notes.txt]Edit", "EDIT", "edit", "notes.txt", false, false},
      {"small letters", "[X:myprog readme.doc]x", "MYPROG", "myprog", "readme.doc", false, false},
      {"capitals as written", "[X:LS -l]x", "LS", "LS", "-l", false, false},
      {"options before the colon with blanks", "[X -P  -S:run]x", "RUN", "run", "", true, true},
      {"options in small letters", "[X-s-p:run]x", "RUN", "run", "", true, true},
      {"a third option is not looked at", "[X-P -P -S:run]x", "RUN", "run", "", false, true},
      {"another letter passes without effect", "[X-Q-S:run]x", "RUN", "run", "", true, false},
      {"a blank right after the colon", "[X: ls -l]x", "", "", "ls -l", false, false},
      {"blanks before the arguments go", "[X:cat    a b]x", "CAT", "cat", "a b", false, false},
      {"no colon names no program", "[X-P run]x", "", "", "", false, true},
      {"no closing bracket: the rest of the line", "[X:vi notes", "VI", "vi", "notes", false, false},
      {"the character after the colon never closes", "[X:]]shown", "]", "]", "", false, false},
      {"a colon at the very end", "[X:", "", "", "", false, false},
      {"the marker alone", "[X", "", "", "", false, false},
      {"a command over 80 characters is cut to 80", "[X:" + longCommand + "]x", "PROG", "prog", std::string(75, 'a'),
       false, false},
  };
  for (const ParseCase& c : cases) {
    const ParsedMarker parsed = ParseMarker(c.line);
    EXPECT_EQ(parsed.program.view(), c.program) << c.what;
    EXPECT_EQ(parsed.writtenProgram.view(), c.written) << c.what;
    EXPECT_EQ(parsed.arguments.view(), c.arguments) << c.what;
    EXPECT_EQ(parsed.noSwapRun, c.noSwap) << c.what;
    EXPECT_EQ(parsed.noPauseAfterRun, c.noPause) << c.what;
  }
}

}  // namespace
}  // namespace selfdoc
