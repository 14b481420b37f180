// Which payload version the tool writes: the classic one, byte for byte as
// ever, whenever the manuscript fits it; version 2 when it does not (or when
// asked), with the reason; and the classic refusal under --format 1.

#include <gtest/gtest.h>

#include <string>

#include "document/payload.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "tools/repeated_text.h"

namespace selfdoc::authoring {
namespace {

using testing::Repeated;

// Compiles manuscripts with CompileForFormat and checks which payload version comes out and why.
// Text within the classic limits must give the same payload as Compile. Text just past one limit
// must give version 2 with that limit as the first reason, and the classic error when version 1 is
// forced. Text past the limits of both is refused at its line. The tests get their input through
// this helper, so that a fault in reading is told apart from one in compiling.
Manuscript Read(const std::string& text) {
  ReadResult read = ReadManuscript(text, "book.txt");
  EXPECT_TRUE(read.manuscript) << read.error.reason;
  // After a failed read the test goes on with an empty manuscript; the failure is already recorded
  // above.
  return read.manuscript ? std::move(*read.manuscript) : Manuscript();
}

// Without entries each section is a bare "@section", which adds a section but no menu entry. So
// 141 of them pass only the limit on sections, and 57 with entries pass only the limit on entries.
std::string Sections(int count, bool withEntries) {
  std::string text = "@body\n";
  for (int i = 0; i < count; ++i) text += (withEntries ? "@section S" + std::to_string(i) + "\n" : "@section\n") + "text\n";
  return text;
}

TEST(FormatChoice, AManuscriptThatFitsIsTheClassicDocumentByteForByte) {
  // Both settings of @packed are tried, as each must leave the payload as Compile makes it.
  for (const bool packed : {false, true}) {
    const std::string text = packed ? "@packed yes\n@title T\n@body\n@section A\none one one\n@section B\ntwo\n"
                                    : "@title T\n@body\n@section A\none\n@section B\ntwo\n";
    const Manuscript m = Read(text);
    const CompileResult classic = Compile(m);
    const CompileResult chosen = CompileForFormat(m, FormatChoice::kAuto);
    ASSERT_TRUE(classic.blocks && chosen.blocks) << chosen.error.reason;
    EXPECT_EQ(chosen.formatVersion, 1);
    EXPECT_TRUE(chosen.versionReasons.empty());
    EXPECT_FALSE(chosen.content);
    // Compares the encoded bytes, not the blocks, since the bytes are what gets written.
    EXPECT_EQ(EncodePayload(*chosen.blocks), EncodePayload(*classic.blocks));
  }
}

struct Need {
  const char* name;
  std::string text;
  std::string reason;  // the first reason version 2 is written
};

class NeedsVersion2 : public ::testing::TestWithParam<Need> {};

TEST_P(NeedsVersion2, IsWrittenAsVersion2ForItsReasonAndRefusedUnderFormat1) {
  const Need& need = GetParam();
  const Manuscript m = Read(need.text);
  const CompileResult chosen = CompileForFormat(m, FormatChoice::kAuto);
  ASSERT_TRUE(chosen.content) << chosen.error.reason;
  // A result carries blocks for the classic version or content for version 2, not both.
  EXPECT_FALSE(chosen.blocks);
  EXPECT_EQ(chosen.formatVersion, 2);
  ASSERT_FALSE(chosen.versionReasons.empty());
  EXPECT_EQ(chosen.versionReasons.front(), need.reason);
  // --format 1 refuses it with the classic compiler's own message (for a
  // level or a link, one that names version 2).
  const CompileResult classic = CompileForFormat(m, FormatChoice::kClassic);
  const CompileResult today = Compile(m);
  ASSERT_FALSE(classic.ok());
  // The message is compared with what Compile gives now rather than with a fixed text, so the two
  // cannot drift apart.
  EXPECT_EQ(classic.error.reason, today.error.reason);
  EXPECT_EQ(classic.error.line, today.error.line);
}

// One character more than a classic line may hold, used by both tables below.
const std::string kLine256(256, 'x');

// Most rows go one past a limit and stay within the others, so that the first reason is the one
// named. TextTooLarge is finer: 1000 lines of 129 characters are 129,000, still under 2 x 64512 =
// 129,024, so it is what is counted besides the characters that takes it over. The names become
// parts of test names, so they must be unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Reasons, NeedsVersion2,
    ::testing::Values(
        Need{"Lines", "@body\n" + Repeated("x\n", 16801), "16801 lines (at most 16800)"},
        Need{"Sections", Sections(141, false), "141 sections (at most 140)"},
        Need{"MenuEntries", Sections(57, true), "57 menu entries (at most 56)"},
        Need{"Level", "@body\n@section A\na\n@section:2 A1\nb\n", "a menu entry at level 2 on line 4 (the classic menu has one level)"},
        Need{"Link", "@body\n@section A\nsee {link 1}A{/link}\n", "a link on line 3 (the classic format has none)"},
        Need{"LongLine", "@body\nok\n" + kLine256 + "\n", "a line of 256 characters on line 3 (at most 255)"},
        Need{"LongTitle", "@title " + std::string(31, 'T') + "\n@body\nx\n", "a title of 31 characters on line 1 (at most 30)"},
        Need{"ManyBanners", Repeated("@banner B\n", 4) + "@body\nx\n", "4 banner lines (at most 3)"},
        Need{"LongBanner", "@banner " + std::string(41, 'B') + "\n@body\nx\n", "a banner line of 41 characters on line 1 (at most 40)"},
        Need{"ManyInfoLines", Repeated("@info I\n", 11) + "@body\nx\n", "11 information lines (at most 10)"},
        Need{"LongInfoLine", "@info " + std::string(59, 'I') + "\n@body\nx\n", "an information line of 59 characters on line 1 (at most 58)"},
        Need{"LongEntry", "@body\n@section " + std::string(41, 'M') + "\ntext\n", "a menu entry of 41 characters on line 2 (at most 40)"},
        Need{"TextTooLarge", "@body\n" + Repeated(std::string(129, 'v') + "\n", 1000),
             "the text does not fit in the two volumes of 64512 bytes"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FormatChoice, Format2IsWrittenWhenAskedAndSaysSo) {
  const CompileResult chosen = CompileForFormat(Read("@body\nsmall\n"), FormatChoice::kVersion2);
  ASSERT_TRUE(chosen.content);
  EXPECT_EQ(chosen.formatVersion, 2);
  // The text fits the classic format, so the request itself is the only reason given.
  EXPECT_EQ(chosen.versionReasons, std::vector<std::string>{"--format 2 asks for it"});
}

TEST(FormatChoice, ReasonsNameTheFirstFewOnly) {
  const std::string text = "@title " + std::string(31, 'T') + "\n" + Repeated("@banner B\n", 4) + Repeated("@info I\n", 11) +
                           Sections(141, true);
  const std::vector<std::string> reasons = ClassicReasons(Read(text));
  ASSERT_EQ(reasons.size(), 3u);
  EXPECT_EQ(reasons[0], "141 sections (at most 140)");
  EXPECT_EQ(reasons[1], "141 menu entries (at most 56)");
}

// What version 2 cannot hold either is refused as ever, at its line.
TEST(FormatChoice, Version2RefusesWhatNoVersionHolds) {
  // Two of the rows hold a 256-character line only to push the manuscript out of the classic
  // format; the fault under test is on another line. The lengths are one past the limit, such as
  // 65536 for a line that may have 65535.
  const struct {
    std::string text;
    int line;
    std::string reason;
  } cases[] = {
      {"@body\n" + kLine256 + "\n[X:" + std::string(81, 'c') + "]Run\n", 3,
       "the program marker's command is 81 characters long; the viewer runs commands of at most 80"},
      {"@body\n" + std::string(65536, 'w') + "\n", 2,
       "the line is 65536 characters long once decoded (a tab counts 8); at most 65535 fit"},
      {"@body\n@section A\n@section B\ntext\n" + kLine256 + "\n", 2, "the section has no text lines"},
      {"@body\n@section A\na\n@section:3 C\nc\n", 4,
       "the entry is at level 3 under one at level 1: a level is at most one below the entry before it"},
      {"@body\n@section A\nsee {link 2}B{/link}\n", 3, "the link leads to section 2; the document has 1"},
      {"@title " + std::string(65537, 'T') + "\n@body\nx\n", 1, "the title is 65537 characters long; at most 65536 fit"},
      {"@body\n@section " + std::string(65537, 'E') + "\nx\n", 2, "the menu entry is 65537 characters long; at most 65536 fit"},
  };
  for (const auto& c : cases) {
    const CompileResult chosen = CompileForFormat(Read(c.text), FormatChoice::kAuto);
    ASSERT_FALSE(chosen.ok()) << c.reason;
    // The version is set on a refusal too, which shows that version 2 was tried and that the error
    // is its own.
    EXPECT_EQ(chosen.formatVersion, 2) << c.reason;
    EXPECT_EQ(chosen.error.line, c.line) << c.reason;
    EXPECT_EQ(chosen.error.reason, c.reason);
  }
}

}  // namespace
}  // namespace selfdoc::authoring
