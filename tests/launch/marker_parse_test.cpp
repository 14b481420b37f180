/*
 * Checks, without a viewer or a screen, how a marker line such as "[X-P:ls -l]List" is split into
 * program, arguments and run options. The table feeds whole lines to ParseMarker and compares the
 * parts it returns. MarkerCommand is checked apart, as the piece between the colon and the closing
 * bracket that the split works on. Both tests hold the same rule for the bracket: the character
 * right after the colon belongs to the command, whatever it is.
 */
#include "launch/marker_parse.h"

#include <string>

#include <gtest/gtest.h>

namespace selfdoc {
namespace {

struct ParseCase {
  const char* what;
  std::string line;
  std::string program;
  std::string arguments;
  bool noSwap;
  bool noPause;
  bool tooLong = false;
};

TEST(ParseMarker, Table) {
  // The limit is tried from both sides: "prog " is 5 characters, so with 75 more the command is
  // exactly 80 and passes, and the added b makes 81, which sets commandTooLong.
  const std::string longest = "prog " + std::string(75, 'a');  // 80 characters
  const std::string tooLong = longest + "b";
  const ParseCase cases[] = {
      {"a name and a file argument", "[X:edit notes.txt]Edit", "edit", "notes.txt", false, false},
      {"small letters stay small", "[X:myprog readme.doc]x", "myprog", "readme.doc", false, false},
      {"capitals as written", "[X:LS -l]x", "LS", "-l", false, false},
      {"a path as written", "[X:./bin/Run.sh a]x", "./bin/Run.sh", "a", false, false},
      {"options before the colon with blanks", "[X -P  -S:run]x", "run", "", true, true},
      {"options in small letters", "[X-s-p:run]x", "run", "", true, true},
      {"a third option is not looked at", "[X-P -P -S:run]x", "run", "", false, true},
      {"another letter passes without effect", "[X-Q-S:run]x", "run", "", true, false},
      {"a blank right after the colon", "[X: ls -l]x", "", "ls -l", false, false},
      {"blanks before the arguments go", "[X:cat    a b]x", "cat", "a b", false, false},
      {"no quoting: quotes are characters", "[X:cat \"c d\"]x", "cat", "\"c d\"", false, false},
      {"no colon names no program", "[X-P run]x", "", "", false, true},
      {"no closing bracket: the rest of the line", "[X:vi notes", "vi", "notes", false, false},
      {"the character after the colon never closes", "[X:]]shown", "]", "", false, false},
      {"nothing past the first bracket, which the screen hides up to", "[X:]ls -l]shown", "]", "", false, false},
      {"a colon after the first bracket is shown text", "[X]a:b]shown", "", "", false, false},
      {"a colon at the very end", "[X:", "", "", false, false},
      {"the marker alone", "[X", "", "", false, false},
      {"a command of 80 characters is whole", "[X:" + longest + "]x", "prog", std::string(75, 'a'), false, false},
      {"a command over 80 characters is told", "[X:" + tooLong + "]x", "prog", std::string(75, 'a') + "b", false,
       false, true},
  };
  for (const ParseCase& c : cases) {
    const ParsedMarker parsed = ParseMarker(c.line);
    EXPECT_EQ(parsed.program.view(), c.program) << c.what;
    EXPECT_EQ(parsed.arguments.view(), c.arguments.substr(0, kMaxMarkerCommand)) << c.what;
    EXPECT_EQ(parsed.noSwapRun, c.noSwap) << c.what;
    EXPECT_EQ(parsed.noPauseAfterRun, c.noPause) << c.what;
    EXPECT_EQ(parsed.commandTooLong, c.tooLong) << c.what;
  }
}

// The command comes back uncut: 100 characters stay 100, so its length can still be measured
// against the limit. Text before the marker gives nothing, as does a marker without a colon.
TEST(MarkerCommand, IsWhatTheParseSplits) {
  EXPECT_EQ(MarkerCommand("[X-P:ls -l]List"), "ls -l");
  EXPECT_EQ(MarkerCommand("[X:]]x"), "]");
  EXPECT_EQ(MarkerCommand("[X-P]x"), "");
  EXPECT_EQ(MarkerCommand("text [X:ls]"), "");
  EXPECT_EQ(MarkerCommand("[X:" + std::string(100, 'a')).size(), 100u);
}

}  // namespace
}  // namespace selfdoc
