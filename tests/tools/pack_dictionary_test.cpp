// The dictionary builder shrinks prose, and packed text expands to what it was.

#include <gtest/gtest.h>

#include <set>

#include "selfdoc/compile/compiler.h"
#include "selfdoc/compile/pack_dictionary_builder.h"

namespace selfdoc::authoring {
namespace {

// Turns packed text back into plain text, so the tests can check the builder and encoder against
// an independent reading of the codes. The tests first run the builder on sample texts and check
// the entries for length, characters, number and duplicates. A table then checks how whole lines
// are stored against a small fixed dictionary. An entry's position in the list is its code, so
// encoder and expander must be given the same list in the same order.
std::string Expand(const std::string& packed, const std::vector<std::string>& entries) {
  std::string text;
  for (const char c : packed) {
    const auto b = static_cast<std::uint8_t>(c);
    // By the table below, entry 0 has code 0x7F and entry 3 has 0x82, so 0x7F to 254 gives 128
    // codes. Byte 255 is outside the range and is copied as it is.
    if (b >= kFirstPackCode && b <= 254) {
      const std::size_t k = b - kFirstPackCode;
      // EXPECT_LT records a failure but goes on, so the next line tests the index again before
      // reading the entry.
      EXPECT_LT(k, entries.size());
      if (k < entries.size()) text += entries[k];
    } else {
      text += c;
    }
  }
  return text;
}

const std::vector<std::string> kProse = {
    "The viewer shows the manuscript one screen at a time, and the reader moves",
    "through it with the arrow keys, the page keys and the section keys. The",
    "marked block, the bookmark and the sections all work on line numbers.",
    "The entry menu lists the sections; the reader chooses where to read.",
    "Printing and sending to a file are allowed when the document says so.",
};

TEST(PackDictionary, ShrinksProseAndRoundTrips) {
  const auto entries = BuildPackDictionary(kProse, '~');
  ASSERT_FALSE(entries.empty());
  const PackEncoder encoder(entries);
  std::size_t before = 0;
  std::size_t after = 0;
  for (const auto& line : kProse) {
    const std::string packed = encoder.Pack(line);
    EXPECT_EQ(Expand(packed, entries), line);
    before += line.size();
    after += packed.size();
  }
  // Both sides are scaled to stay in whole numbers: 1000 bytes of prose must pack to 799 or fewer.
  EXPECT_LT(after * 10, before * 8) << "packed " << after << " of " << before;  // at least 20% smaller
}

TEST(PackDictionary, EntriesAreDistinctShortPrintableAndNeverThePageBreak) {
  std::vector<std::string> texts = kProse;
  // Repeats the page break, tabs and the control bytes 5 and 6, so that substrings holding them
  // would be worth taking if the builder allowed them.
  texts.push_back("a~b~c~d~ ~~ ~~ ~~ tab\there\ttab\there \x06on\x05 \x06on\x05 \x06on\x05");
  const auto entries = BuildPackDictionary(texts, '~');
  EXPECT_LE(entries.size(), kPackEntries);
  std::set<std::string> seen;
  for (const auto& entry : entries) {
    EXPECT_GE(entry.size(), kPackEntryMin);
    EXPECT_LE(entry.size(), kPackEntryMax);
    EXPECT_TRUE(seen.insert(entry).second) << entry;
    for (const char c : entry) EXPECT_TRUE(PackableChar(static_cast<std::uint8_t>(c), '~')) << entry;
  }
}

TEST(PackDictionary, StopsAtOneHundredTwentyEightEntries) {
  // 676 different letter pairs, each twice, each between tabs (which entries
  // never hold): 676 candidates that save 2 bytes each.
  std::vector<std::string> texts;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) texts.push_back(std::string{a, b, '\t', a, b});
  }
  const auto entries = BuildPackDictionary(texts, '~');
  // With 676 equally good candidates it is the limit that ends the building, not a lack of
  // savings.
  EXPECT_EQ(entries.size(), kPackEntries);
}

TEST(PackDictionary, TextWithNothingToSaveGivesNoEntries) {
  EXPECT_TRUE(BuildPackDictionary({}, '~').empty());
  // Only runs of one packable character: nothing of length 2 to take.
  EXPECT_TRUE(BuildPackDictionary({"a\tb\tc", "~x~y~"}, '~').empty());
}

TEST(PackDictionary, ASubstringSeenOnceStillSavesWhenItIsLong) {
  // The dictionary costs nothing to fill, so one long occurrence is worth it.
  const auto entries = BuildPackDictionary({"abcdefg"}, '~');
  ASSERT_FALSE(entries.empty());
  // Used once, an entry of length n replaces n bytes with one code and saves n - 1, so the longest
  // piece allowed is the best first choice.
  EXPECT_EQ(entries[0].size(), kPackEntryMax);
}

struct PackLineCase {
  const char* name;
  std::string text;
  std::string stored;
};

class PackLineTable : public ::testing::TestWithParam<PackLineCase> {};

TEST_P(PackLineTable, StoresTheLineSoThatTheViewerReadsItRight) {
  // The codes are 0x7F for "the", 0x80 for "-C", 0x81 for "[X" and 0x82 for "ls". The middle two
  // match the starts of marked lines, so the cases show that such a prefix stays unpacked.
  const PackEncoder encoder({"the", "-C", "[X", "ls"});
  EXPECT_EQ(PackLine(GetParam().text, encoder), GetParam().stored);
}

// A leading byte 1 marks a line stored literally. "\xC9" needs it because 0xC9 lies among the
// codes and would be read as entry 74. Text that itself starts with byte 1 gets a second one in
// front, so the first can be taken as the mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackLineTable,
    ::testing::Values(PackLineCase{"Prose", "in the end", "in \x7F end"},
                      PackLineCase{"ScreenOnlyPrefixKept", "-C-the", "-C-\x7F"},
                      PackLineCase{"MarkerKeptToItsBracket", "[X:ls]the ls", "[X:ls]\x7F \x82"},
                      PackLineCase{"MarkerWithoutBracketKeptWhole", "[X:ls the", "[X:ls the"},
                      PackLineCase{"HighCharacterMakesLiteralLine", "the \xC9", "\x01the \xC9"},
                      PackLineCase{"LeadingByteOneMakesLiteralLine", "\x01the", "\x01\x01the"},
                      PackLineCase{"EmptyLine", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace selfdoc::authoring
