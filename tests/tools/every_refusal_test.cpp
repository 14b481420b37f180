// A manuscript with many faults is refused with every one of them at once,
// each at its line and column, so that an author mends them in one pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "selfdoc/commands.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;

// Gives manuscripts with several faults to the reader and to the commands, and compares the whole
// list of refusals. The first two tests look at ReadResult directly: the order, place and wording
// of the errors, and the cap on how many are kept. The rest run build and check through RunSelfdoc
// and compare the exact text on standard error, where fewer refusals are printed than the reader
// counts.
TEST(EveryRefusal, TheReadGoesOnAfterEachAndKeepsItsColumn) {
  const std::string text =
      "@title T\n"
      "@tilte X\n"
      "@left-margin 99\n"
      "@body\n"
      "fine\n"
      "bad {zz} markup\n"
      "\xC3\xA9 ok but \xE2\x98\x83 not\n"  // é is in code page 437, the snowman is not
      "@picture 1E:\xE2\x96\x88x300\n"
      "@title late\n";
  const ReadResult read = ReadManuscript(text, "book.txt");
  ASSERT_FALSE(read.manuscript);
  struct Expected {
    int line;
    int column;
    std::string reason;
  };
  const Expected expected[] = {
      {2, 1, "unknown directive @tilte (did you mean @title?)"},
      {3, 14, "the left margin must be a number from 0 to 80, not \"99\""},
      {6, 5, "unknown markup {zz} (write {{ for a brace)"},
      {7, 10, "character \xE2\x98\x83 (U+2603) is not in code page 437"},
      {8, 10, "picture run 1: the count must be a number from 0 to 255, not \"300\""},
      {9, 1, "@title is a setting; settings belong in the header, before the first text line"},
  };
  ASSERT_EQ(read.errorCount, std::size(expected));
  // Both sizes are asserted before the loop, which indexes errors by the length of the expected
  // table.
  ASSERT_EQ(read.errors.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(read.errors[i].line, expected[i].line) << i;
    EXPECT_EQ(read.errors[i].column, expected[i].column) << i;
    EXPECT_EQ(read.errors[i].reason, expected[i].reason) << i;
  }
  EXPECT_EQ(read.error.reason, expected[0].reason);  // the first, as before
}

TEST(EveryRefusal, OnlySoManyAreKeptButAllAreCounted) {
  std::string text = "@body\n";
  for (int i = 0; i < 70; ++i) text += "{nope}\n";
  const ReadResult read = ReadManuscript(text, "book.txt");
  EXPECT_EQ(read.errorCount, 70u);
  EXPECT_EQ(read.errors.size(), kMaxKeptErrors);
  EXPECT_EQ(read.errors.back().line, static_cast<int>(kMaxKeptErrors) + 1);
}

class EveryRefusalOfACommand : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    // Both streams are emptied first, so that each check sees the output of one command only.
    err_.str("");
    out_.str("");
    return RunSelfdoc(args, out_, err_);
  }
  TempDir temp_;
  // Initialised from temp_, so it must be declared after it.
  std::string dir_ = temp_.path();
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(EveryRefusalOfACommand, BuildAndCheckTellEachFaultThenHowManyMore) {
  WriteBytes(dir_ + "/v", testing::StandInViewer());
  const std::string book = dir_ + "/book.txt";
  WriteBytes(book, "@title T\n@colour-sheme 1\n@body\nText {wrong}.\n@sectoin A\n");
  // build and check must print the same text, hence one expected string for both. In "Text
  // {wrong}." the brace is the sixth character, which gives 4:6.
  const std::string told = book + ":2:1: unknown directive @colour-sheme (did you mean @colour-scheme?)\n" + book +
                           ":4:6: unknown markup {wrong} (write {{ for a brace)\n" + book +
                           ":5:1: unknown directive @sectoin (did you mean @section?)\n";
  EXPECT_EQ(Run({"build", book, "-o", dir_ + "/out", "--viewer", dir_ + "/v"}), 1);
  EXPECT_EQ(err_.str(), told);
  // A refused build leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out"));
  EXPECT_EQ(Run({"check", book}), 1);
  EXPECT_EQ(err_.str(), told);
  EXPECT_EQ(out_.str(), "");

  std::string many = "@body\n";
  for (int i = 0; i < 60; ++i) many += "{x}\n";
  WriteBytes(book, many);
  EXPECT_EQ(Run({"check", book}), 1);
  std::string expected;
  for (int line = 2; line < 2 + 20; ++line) {
    expected += book + ":" + std::to_string(line) + ":1: unknown markup {x} (write {{ for a brace)\n";
  }
  EXPECT_EQ(err_.str(), expected + book + ": and 40 more refusals\n");
}

// The classic format's line limit (--format 1: without it, such lines make
// a version-2 document, which holds them).
TEST_F(EveryRefusalOfACommand, EachLineTooLongForTheViewerIsToldAtOnce) {
  const std::string book = dir_ + "/book.txt";
  WriteBytes(book, "@body\nshort\n" + std::string(256, 'a') + "\nfine\n[X:" + std::string(81, 'c') + "]Run\n\t" +
                       std::string(250, 'b') + "\n");
  EXPECT_EQ(Run({"check", book, "--format", "1"}), 1);
  // These refusals carry a line but no column. The last line is one tab and 250 letters, 251 bytes
  // in the file, but 8 + 250 = 258 characters once the tab is counted as 8.
  EXPECT_EQ(err_.str(), book + ":3: the line is 256 characters long once decoded (a tab counts 8); at most 255 fit\n" +
                            book + ":5: the program marker's command is 81 characters long; the viewer runs commands "
                                   "of at most 80\n" +
                            book + ":6: the line is 258 characters long once decoded (a tab counts 8); at most 255 fit\n");
}

}  // namespace
}  // namespace selfdoc::authoring
