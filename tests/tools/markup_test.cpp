// Every stored byte has one manuscript spelling, and reading it gives the
// byte back; the glyph table of code page 437 is one to one.

#include <gtest/gtest.h>

#include <set>

#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/readback/decompiler.h"

namespace selfdoc::authoring {
namespace {

// Takes one byte at a time through ManuscriptText and back through ParseMarkup. Controls are
// allowed in the reading, since without them a raw tab or a mark such as {1} is refused.
TEST(Markup, EveryStorableByteRoundTripsThroughItsSpelling) {
  for (int b = 0; b < 256; ++b) {
    if (b == 13) continue;  // ends a stored line
    const std::string stored(1, static_cast<char>(b));
    const std::string spelled = ManuscriptText(stored);
    const MarkupResult read = ParseMarkup(spelled, true);
    // Has to stop the test on a refusal, because the next check dereferences the optional.
    ASSERT_TRUE(read.bytes) << "byte " << b << " spelled \"" << spelled << "\": " << read.error;
    EXPECT_EQ(*read.bytes, stored) << "byte " << b;
  }
}

TEST(Markup, GlyphTableIsOneToOne) {
  std::set<char32_t> seen;
  // Starts at 1 because zero has no glyph to map back from, as the check after the loop expects.
  for (int b = 1; b < 256; ++b) {
    const char32_t c = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << b;
    EXPECT_EQ(UnicodeToCp437(c), std::optional<std::uint8_t>(static_cast<std::uint8_t>(b))) << "byte " << b;
  }
  EXPECT_FALSE(UnicodeToCp437(0));
  EXPECT_FALSE(UnicodeToCp437(0x20AC));  // the euro sign
}

struct SpellingCase {
  std::string text;
  bool allowControls;
  // A refusal differs from an empty string, which would be a successful reading of no bytes.
  std::optional<std::string> bytes;  // nullopt: refused
};

TEST(Markup, SpellingsTable) {
  // The literals are split after an escape because a hex escape takes in every hex digit that
  // follows: "\x06a" would be one character, 0x6A. The zero byte is appended separately, since
  // building a string from a literal stops at the first zero.
  const SpellingCase cases[] = {
      {"{1}a{/1}{2}b{/2}{3}c{/3}", true, std::string("\x06" "a\x05\x10" "b\x11\x03" "c\x04")},
      {"{1}a{/1}", false, std::nullopt},
      {"a\tb", true, std::string("a\tb")},
      {"a\tb", false, std::nullopt},
      {"{{}", true, std::string("{}")},
      {"}", true, std::string("}")},
      {"{#12}{#0}", false, std::string("\x0C") + '\0'},
      {"{#13}", true, std::nullopt},
      {"{}", true, std::nullopt},
      {"é½░", true, std::string("\x82\xAB\xB0")},
      {"\xE2\x82", true, std::nullopt},      // cut short
      {"\xC0\x80", true, std::nullopt},      // overlong
      {"\xED\xA0\x80", true, std::nullopt},  // a surrogate
      {"€", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const MarkupResult read = ParseMarkup(c.text, c.allowControls);
    EXPECT_EQ(read.bytes, c.bytes) << "\"" << c.text << "\"";
    // An error message must come with each refusal and with no success.
    EXPECT_EQ(read.bytes.has_value(), read.error.empty()) << "\"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace selfdoc::authoring
