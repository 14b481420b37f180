// Search as the reader types in the / and ? prompts: the window goes to the
// first match of the text so far at every key, back where it began when the
// text is nowhere or the reader presses Esc; Enter keeps the place. F's
// prompt moves nothing while the text is typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "search_fixture.h"

namespace selfdoc {
namespace {

using search_fixture::LinesWith;
using search_fixture::Searching;

struct TypingCase {
  std::string before;  // keys run first, to their end
  std::string keys;    // then these, the window's first line seen before each
  std::vector<int> firstLines;
  int hitLine;         // the match shown at the end, 0 for none
};

TEST(IncrementalSearch, TheWindowFollowsTheTextAsItIsTyped) {
  // "zebra" on line 50, "zeal" on line 300; "Line" holds neither z nor e first.
  const auto doc = LinesWith(600, {{50, "zebra"}, {300, "zeal"}});
  // The window's first line is seen at each wait for a key, the wait at the
  // script's end included, and once more after it.
  const std::vector<TypingCase> cases = {
      {"", "/zea\x1b", {1, 1, 40, 40, 290, 1, 1}, 0},
      {"", "/zea\r", {1, 1, 40, 40, 290, 290, 290}, 300},
      {"", "/zeq\b\r", {1, 1, 40, 40, 1, 40, 40, 40}, 50},
      {"", "?ze\r", {1, 1, 290, 290, 290, 290}, 300},
      // From a match shown, the next one on: zebra is passed over.
      {"/zebra\r", "/zea\x1b", {40, 40, 290, 290, 290, 40, 40}, 50},
      {"", "Fzea", {1, 1, 1, 1, 1, 1}, 0},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.before + " then " + c.keys);
    auto h = Searching(doc);
    for (const char k : c.before) h->Key(static_cast<std::uint8_t>(k));
    h->scripted.keys.PushPause();
    h->Dispatch();
    std::vector<int> seen;
    h->scripted.keys.onWait = [&] { seen.push_back(h->state().firstLine); };
    for (const char k : c.keys) h->Key(static_cast<std::uint8_t>(k));
    h->Dispatch();
    seen.push_back(h->state().firstLine);
    EXPECT_EQ(seen, c.firstLines) << h->Dump();
    EXPECT_EQ(h->search.state.hitLine, c.hitLine);
  }
}

}  // namespace
}  // namespace selfdoc
