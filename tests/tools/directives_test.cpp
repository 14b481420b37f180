// The manuscript reader places every directive where the table of directives
// says it stands.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/manuscript_reader.h"

namespace selfdoc::authoring {
namespace {

// Walks kDirectives, the table of directives, and builds a tiny manuscript around each entry, so
// that a directive added to the table is tested without a new case. The entry's place decides what
// is expected: a setting is refused after the header, a body directive ends the header, and only a
// repeated setting may stand twice. This helper gives the refusal that the first two tests share.
std::string SettingRefusal(std::string_view name) {
  return "@" + std::string(name) + " is a setting; settings belong in the header, before the first text line";
}

TEST(Directives, EverySettingIsRefusedAmongTheTextLines) {
  for (const DirectiveEntry& entry : kDirectives) {
    if (!IsSetting(entry.name)) continue;
    const ReadResult read = ReadManuscript("@body\ntext\n@" + std::string(entry.name) + " 1\n", "book.txt");
    ASSERT_FALSE(read.manuscript) << entry.name;
    EXPECT_EQ(read.error.line, 3) << entry.name;
    EXPECT_EQ(read.error.reason, SettingRefusal(entry.name));
  }
}

TEST(Directives, EveryBodyDirectiveEndsTheHeader) {
  for (const DirectiveEntry& entry : kDirectives) {
    if (entry.place != DirectivePlace::kBody) continue;
    // Each of them stands without an argument; the setting after it is in the body.
    const ReadResult read = ReadManuscript("@title T\n@" + std::string(entry.name) + "\n@left-margin 2\n", "book.txt");
    ASSERT_FALSE(read.manuscript) << entry.name;
    EXPECT_EQ(read.error.line, 3) << entry.name;
    // The refusal names the margin and not the entry under test: 2 is a fine margin, so only its
    // place after the header can be at fault.
    EXPECT_EQ(read.error.reason, SettingRefusal("left-margin")) << entry.name;
  }
}

TEST(Directives, OnlyRepeatedSettingsMayStandTwice) {
  const std::map<std::string_view, std::string_view> kFineArgument = {
      {directive::kTitle, "T"},         {directive::kColourScheme, "3"}, {directive::kOwnColours, "1 2 3 4 5"},
      {directive::kLeftMargin, "2"},    {directive::kOutput, "print"},   {directive::kMenuStyle, "1"},
      {directive::kMenuColours, "1 2"}, {directive::kBanner, "B"},       {directive::kInfo, "I"},
      {directive::kPageBreak, "~"},     {directive::kPacked, "no"},
  };
  for (const DirectiveEntry& entry : kDirectives) {
    if (!IsSetting(entry.name)) continue;
    const auto argument = kFineArgument.find(entry.name);
    // A new setting in the table fails here until it is given an argument above.
    ASSERT_NE(argument, kFineArgument.end()) << "give the test an argument for @" << entry.name;
    const std::string line = "@" + std::string(entry.name) + " " + std::string(argument->second) + "\n";
    const ReadResult once = ReadManuscript(line + "@body\n", "book.txt");
    // Shows that the argument is accepted once, so that a refusal of the doubled line can only
    // come from the repetition.
    EXPECT_TRUE(once.manuscript) << entry.name << ": " << once.error.reason;
    const ReadResult twice = ReadManuscript(line + line + "@body\n", "book.txt");
    if (entry.place == DirectivePlace::kRepeatedSetting) {
      EXPECT_TRUE(twice.manuscript) << entry.name << ": " << twice.error.reason;
    } else {
      ASSERT_FALSE(twice.manuscript) << entry.name;
      EXPECT_EQ(twice.error.reason, "@" + std::string(entry.name) + " is given twice (first on line 1)");
    }
  }
}

}  // namespace
}  // namespace selfdoc::authoring
