// Every character a UTF-8 terminal sends reaches a typed line: those of code
// page 437 as their keys with the character, the others as text alone,
// which the commands pass over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pipe_terminal.h"

namespace selfdoc {
namespace {

using testing::PipeTerminal;

struct Typed {
  bool textOnly;
  std::uint8_t code;
  char32_t character;
  friend bool operator==(const Typed&, const Typed&) = default;
};

void PrintTo(const Typed& t, std::ostream* os) {
  *os << (t.textOnly ? "text " : "key ") << std::hex << int{t.code} << " U+" << static_cast<std::uint32_t>(t.character);
}

std::vector<Typed> TypedOn(const char* locale, const std::string& bytes, std::size_t count) {
  PipeTerminal terminal("xterm-256color", locale);
  terminal.Type(bytes);
  std::vector<Typed> out;
  for (std::size_t i = 0; i < count; ++i) {
    const KeyEvent event = terminal.keys->WaitKey();
    out.push_back({event.textOnly, event.key.code, event.character});
  }
  EXPECT_FALSE(terminal.keys->KeyWaiting()) << "nothing left over";
  return out;
}

TEST(TypedCharacters, AUtf8TerminalSendsAnyCharacter) {
  const std::vector<Typed> typed =
      TypedOn("C.UTF-8", "a~\xE6\xB8\xAC\xE2\x82\xAC\xF0\x9F\x8F\x81\xC2\xBF", 6);
  const std::vector<Typed> expected = {
      {false, 'a', U'a'},    {false, '~', U'~'},  {true, 0, 0x6E2C},  // 測
      {true, 0, 0x20AC},     {true, 0, 0x1F3C1},  {false, 0xA8, 0xBF},  // €, 🏁, ¿ (code page 437 A8h)
  };
  EXPECT_EQ(typed, expected);
}

TEST(TypedCharacters, AnEighthBitAltKeepsItsCharacter) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8");
  terminal.Type("\xC3\xA9\xC3\xA3");  // é (Alt-I, 82h) and ã (Alt-C, no byte)
  const KeyEvent acute = terminal.keys->WaitKey();
  EXPECT_TRUE(acute.eighthBitAlt);
  EXPECT_EQ(acute.typedCharacter, std::optional<std::uint8_t>(0x82));
  EXPECT_EQ(acute.character, U'\u00E9');
  const KeyEvent tilde = terminal.keys->WaitKey();
  EXPECT_TRUE(tilde.eighthBitAlt);
  EXPECT_EQ(tilde.typedCharacter, std::nullopt);
  EXPECT_EQ(tilde.character, U'\u00E3');
}

TEST(TypedCharacters, BrokenUtf8AndControlsAreNoText) {
  // A surrogate's bytes, a stray continuation, then C1's NEL, then x.
  const std::vector<Typed> typed = TypedOn("C.UTF-8", "\xED\xA0\x80\x80\xC2\x85x", 1);
  EXPECT_EQ(typed, (std::vector<Typed>{{false, 'x', U'x'}}));
}

}  // namespace
}  // namespace selfdoc
