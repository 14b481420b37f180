// What Document::Load refuses, each on a small fixture with one corruption,
// and what it accepts: a document filled to every limit.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/document.h"
#include "document/image_layout.h"
#include "support/image_builder.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using fixtures::PutByte;
using fixtures::PutWord;

// Four lines, two sections, two menu entries, a banner and information line.
FixtureDocument SmallDocument() {
  FixtureDocument doc;
  doc.title = "Small";
  doc.bannerLines = {"Banner one", "Banner two"};
  doc.infoLines = {"Info one"};
  doc.AddSection("First", {"one", "two"});
  doc.AddSection("Second", {"three", "four"});
  return doc;
}

// One way to damage a valid document, with the message it must cause.
struct Corruption {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  // Changes the blocks in place after they have been shown to load.
  std::function<void(DocumentBlocks&)> corrupt;
  const char* errorPart;  // a piece of the message that names the fault
};

class LoadRefuses : public ::testing::TestWithParam<Corruption> {};

TEST_P(LoadRefuses, ACorruptedDocument) {
  DocumentBlocks blocks = SmallDocument().BuildBlocks();
  // Passed without a move, because the same blocks are damaged and loaded again below.
  ASSERT_TRUE(Document::Load(blocks).document) << "the uncorrupted fixture must load";
  GetParam().corrupt(blocks);
  const LoadResult result = Document::Load(std::move(blocks));
  EXPECT_FALSE(result.document);
  // An unrelated check could also refuse the blocks, so the message has to show that the intended
  // one did.
  EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

using namespace layout;

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadRefuses,
    ::testing::Values(
        Corruption{"ImageSize", [](DocumentBlocks& b) { b.image.pop_back(); }, "document image is 36959 bytes"},
        Corruption{"DictionarySize", [](DocumentBlocks& b) { b.dictionary.push_back(0); }, "pack dictionary"},
        Corruption{"VolumeSize", [](DocumentBlocks& b) { b.volume2.resize(10); }, "text volume"},
        Corruption{"VolumeUsed", [](DocumentBlocks& b) { b.volume1Used = kVolumeSize + 1; }, "uses more"},
        Corruption{"TitleLength", [](DocumentBlocks& b) { PutByte(b.image, kTitle, 31); }, "the title is 31"},
        Corruption{"TitleLineCount", [](DocumentBlocks& b) { PutByte(b.image, kTitleLineCount, 4); },
                   "titleLineCount is 4"},
        Corruption{"BannerLineLength", [](DocumentBlocks& b) { PutByte(b.image, TitleLineOffset(2), 41); },
                   "banner line 2 is 41"},
        Corruption{"MenuEntryCount", [](DocumentBlocks& b) { PutByte(b.image, kMenuEntryCount, 57); },
                   "menuEntryCount is 57"},
        Corruption{"MenuEntryLength", [](DocumentBlocks& b) { PutByte(b.image, MenuEntryOffset(2), 41); },
                   "menu entry 2 is 41"},
        Corruption{"InfoLineCount", [](DocumentBlocks& b) { PutByte(b.image, kInfoLineCount, 11); },
                   "infoLineCount is 11"},
        Corruption{"InfoLineLength", [](DocumentBlocks& b) { PutByte(b.image, InfoLineOffset(1), 59); },
                   "information line 1 is 59"},
        Corruption{"SectionCount", [](DocumentBlocks& b) { PutByte(b.image, kSectionCount, 141); },
                   "sectionCount is 141"},
        Corruption{"DictionaryEntryLength",
                   [](DocumentBlocks& b) { PutByte(b.dictionary, 3 * kDictionaryEntrySize, 7); },
                   "code 130 is 7"},
        Corruption{"TooManyLines",
                   [](DocumentBlocks& b) {
                     // Each count is within its own range. Only the sum, 16801, passes the 16800
                     // entries of the index that both kinds of line share.
                     PutWord(b.image, kLineCountWord, 16800);
                     PutByte(b.image, kMenuScreenLines, 1);
                   },
                   "exceed the line index"},
        Corruption{"LineStartsOutsideVolume",
                   [](DocumentBlocks& b) { PutWord(b.image, LineIndexOffset(3), kVolumeSize); },
                   "line 3 starts at offset 64512, outside text volume 1"},
        Corruption{"LineWithoutCarriageReturn",
                   [](DocumentBlocks& b) { PutWord(b.image, LineIndexOffset(4), 1000); },
                   "line 4 (offset 1000 in text volume 1) has no carriage return"},
        Corruption{"LastCarriageReturnRemoved",
                   [](DocumentBlocks& b) { PutByte(b.volume1, b.volume1Used - 1, 'x'); },
                   "line 4 (offset 14 in text volume 1)"},
        Corruption{"LineInAnEmptyVolumeTwo", [](DocumentBlocks& b) { PutWord(b.image, kVolumeSplit, 2); },
                   "line 3 (offset 8 in text volume 2) has no carriage return"},
        Corruption{"MenuPictureLineUnchecked", [](DocumentBlocks& b) { PutByte(b.image, kMenuScreenLines, 1); },
                   "line 5"},
        Corruption{"SectionStartZero", [](DocumentBlocks& b) { PutWord(b.image, SectionStartOffset(1), 0); },
                   "section 1 starts at line 0, outside lines 1..4"},
        Corruption{"SectionBeyondLastLine", [](DocumentBlocks& b) { PutWord(b.image, SectionStartOffset(2), 5); },
                   "section 2 starts at line 5, outside lines 1..4"},
        Corruption{"SectionsNotRising", [](DocumentBlocks& b) { PutWord(b.image, SectionStartOffset(1), 4); },
                   "section 2 starts at line 3, not after section 1 (line 4)"},
        Corruption{"SectionsEqual", [](DocumentBlocks& b) { PutWord(b.image, SectionStartOffset(2), 1); },
                   "section 2 starts at line 1, not after section 1"}),
    [](const ::testing::TestParamInfo<Corruption>& param) { return std::string(param.param.name); });

TEST(Load, IgnoresStringsAndTablesBeyondTheirCounts) {
  DocumentBlocks blocks = SmallDocument().BuildBlocks();
  PutByte(blocks.image, TitleLineOffset(3), 0xFF);   // 2 banner lines
  PutByte(blocks.image, MenuEntryOffset(3), 0xFF);   // 2 menu entries
  PutByte(blocks.image, InfoLineOffset(2), 0xFF);    // 1 information line
  PutWord(blocks.image, SectionStartOffset(3), 1);   // 2 sections
  PutWord(blocks.image, LineIndexOffset(5), 60000);  // 4 lines
  EXPECT_TRUE(Document::Load(std::move(blocks)).document);
}

TEST(Load, AVolumeSplitBeyondTheLastLineKeepsEveryLineInVolumeOne) {
  DocumentBlocks blocks = SmallDocument().BuildBlocks();
  // Lines up to the split belong to volume 1, so a split above the line count of 4 puts nothing in
  // volume 2. The value is kept as stored and not cut down to the line count.
  PutWord(blocks.image, kVolumeSplit, 0xFFFF);
  const LoadResult result = Document::Load(std::move(blocks));
  ASSERT_TRUE(result.document) << result.error;
  EXPECT_EQ(result.document->volumeSplit(), 0xFFFF);
}

TEST(Load, ALineMayEndOnTheVolumesLastByte) {
  DocumentBlocks blocks = SmallDocument().BuildBlocks();
  PutByte(blocks.volume1, kVolumeSize - 1, 13);
  PutWord(blocks.image, LineIndexOffset(4), kVolumeSize - 1);
  EXPECT_TRUE(Document::Load(std::move(blocks)).document);
}

TEST(Load, AcceptsAnEmptyDocument) {
  // No lines, sections, entries or title: every count is 0, and no check may need a first element.
  const LoadResult result = Document::Load(FixtureDocument().BuildBlocks());
  ASSERT_TRUE(result.document) << result.error;
  EXPECT_EQ(result.document->lineCount(), 0);
}

TEST(Load, AcceptsADocumentAtEveryLimit) {
  FixtureDocument doc;
  doc.title = std::string(kTitleMax, 'T');
  doc.bannerLines.assign(kMaxTitleLines, std::string(kTitleLineMax, 'B'));
  doc.infoLines.assign(kMaxInfoLines, std::string(kInfoLineMax, 'I'));
  for (int code = 127; code <= 254; ++code) doc.dictionary[static_cast<std::uint8_t>(code)] = "sixsix";
  // The short prefix matters. With the usual "Line " the 16800 lines would take 173694 bytes, more
  // than the 129024 of both volumes.
  doc.AddLines(static_cast<int>(kMaxLines), "L");
  // Spreads 140 sections 120 lines apart. The last starts at 1 + 120 * 139 = 16681, still inside
  // the document.
  for (std::size_t i = 0; i < kMaxSections; ++i) doc.sections.push_back(static_cast<std::uint16_t>(1 + 120 * i));
  doc.menuEntries.assign(kMaxMenuEntries, std::string(kMenuEntryMax, 'M'));

  const LoadResult result = Document::Load(doc.BuildBlocks());
  ASSERT_TRUE(result.document) << result.error;
  // Refers into result, which has to stay alive for the checks that follow.
  const Document& document = *result.document;
  EXPECT_EQ(document.lineCount(), 16800);
  EXPECT_EQ(document.sectionCount(), 140);
  EXPECT_EQ(document.menuEntryCount(), 56);
  EXPECT_EQ(document.sectionStart(140), 1 + 120 * 139);
  EXPECT_EQ(document.menuEntry(56), std::string(40, 'M'));
  EXPECT_EQ(document.infoLine(10), std::string(58, 'I'));
  EXPECT_EQ(document.titleLine(3), std::string(40, 'B'));
  EXPECT_LT(document.volumeSplit(), 16800);  // the lines needed both volumes
}

TEST(Load, AcceptsMenuPictureLinesUpToTheIndexsRoom) {
  FixtureDocument doc;
  // 16790 lines and 10 picture lines fill the index's 16800 entries exactly.
  doc.AddLines(static_cast<int>(kMaxLines) - 10, "L");
  doc.menuScreenLines.assign(10, "picture");
  const LoadResult result = Document::Load(doc.BuildBlocks());
  ASSERT_TRUE(result.document) << result.error;
  EXPECT_EQ(result.document->storedLineCount(), 16800);
  // The fixture never sets the flag itself; it comes with adding picture lines.
  EXPECT_EQ(result.document->menuScreenFlag(), 1);
}

}  // namespace
}  // namespace selfdoc
