// BlockWriter against the stored format byte by byte, and its refusals: an
// add that does not fit changes nothing.

#include "document/block_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "document/image_layout.h"

namespace selfdoc {
namespace {

using namespace layout;

// Joins the low byte at offset with the high byte after it, which is how the image stores its
// 16-bit numbers. Bytes 0x34 0x12 give 0x1234.
std::uint16_t Word(const std::vector<std::uint8_t>& b, std::size_t offset) {
  return static_cast<std::uint16_t>(b[offset] | b[offset + 1] << 8);
}

// The offsets are plain numbers and not the layout constants, so a constant changed by mistake
// fails here instead of moving together with the expectation.
TEST(BlockWriter, LaysOutFieldsAtTheirOffsets) {
  BlockWriter w;
  ASSERT_EQ(w.setTitle("Title"), WriteResult::kOk);
  ASSERT_EQ(w.addTitleLine("B1"), WriteResult::kOk);
  ASSERT_EQ(w.addTitleLine("B2"), WriteResult::kOk);
  ASSERT_EQ(w.addMenuEntry("E1"), WriteResult::kOk);
  ASSERT_EQ(w.addMenuEntry("E2"), WriteResult::kOk);
  ASSERT_EQ(w.addInfoLine("I1"), WriteResult::kOk);
  ASSERT_EQ(w.addSection(1), WriteResult::kOk);
  ASSERT_EQ(w.addSection(2), WriteResult::kOk);
  ASSERT_EQ(w.setDictionaryEntry(128, "ab"), WriteResult::kOk);
  ASSERT_EQ(w.addLine("xy"), WriteResult::kOk);
  ASSERT_EQ(w.addLine(""), WriteResult::kOk);
  w.setLeftMargin(4);
  w.setMaxMarkedLines(0x1234);
  w.setPacked(true);
  const DocumentBlocks& b = w.blocks();

  EXPECT_EQ(b.image[0], 2);
  EXPECT_EQ(b.image[1], 4);
  // A stored string is a length byte followed by its text, so "Title" fills bytes 10 to 15. The
  // title has room for 30 characters, which puts the next field at 10 + 31 = 41.
  EXPECT_EQ(std::string(b.image.begin() + 10, b.image.begin() + 16), "\x05Title");
  EXPECT_EQ(b.image[16], kFiller);  // the string's tail
  EXPECT_EQ(b.image[41], 2);
  // The literal is split after \x02 because B and 1 are hex digits and would be read as part of
  // the escape. Title lines and menu entries take 41 bytes each, so the second of each stands 41
  // further on: 42 and 83, 167 and 208.
  EXPECT_EQ(std::string(b.image.begin() + 42, b.image.begin() + 45), "\x02" "B1");
  EXPECT_EQ(std::string(b.image.begin() + 83, b.image.begin() + 86), "\x02" "B2");
  EXPECT_EQ(b.image[166], 2);
  EXPECT_EQ(std::string(b.image.begin() + 167, b.image.begin() + 170), "\x02" "E1");
  EXPECT_EQ(std::string(b.image.begin() + 208, b.image.begin() + 211), "\x02" "E2");
  EXPECT_EQ(Word(b.image, 2463), 2);  // volumeSplit: both lines in volume 1
  EXPECT_EQ(Word(b.image, 2465), 2);  // the reserved copy of the line count
  for (std::size_t i = 2467; i < 2477; ++i) EXPECT_EQ(b.image[i], 0) << i;
  EXPECT_EQ(Word(b.image, 2477), 2);
  EXPECT_EQ(Word(b.image, 2479), 0);
  EXPECT_EQ(Word(b.image, 2481), 3);
  EXPECT_EQ(b.image[2483], kFiller);  // beyond the index's count
  EXPECT_EQ(b.image[36079], 2);
  EXPECT_EQ(Word(b.image, 36080), 1);
  EXPECT_EQ(Word(b.image, 36082), 2);
  EXPECT_EQ(b.image[36360], 1);
  EXPECT_EQ(b.image[36361], 1);
  EXPECT_EQ(std::string(b.image.begin() + 36362, b.image.begin() + 36365), "\x02I1");
  EXPECT_EQ(b.image[36953], '~');
  EXPECT_EQ(Word(b.image, 36956), 0x1234);
  EXPECT_EQ(Word(b.image, 36958), 0);
  // Dictionary entries take seven bytes, a length and up to six characters, and start with code
  // 127. Code 128 is therefore at offset 7.
  EXPECT_EQ(std::string(b.dictionary.begin() + 7, b.dictionary.begin() + 10), "\x02" "ab");
  EXPECT_EQ(b.dictionary[10], kFiller);
  EXPECT_EQ(b.dictionary[0], 0);  // unset entries are empty
  // The empty line is stored as its carriage return alone, which makes four bytes used for two
  // lines.
  EXPECT_EQ(std::string(b.volume1.begin(), b.volume1.begin() + 4), "xy\r\r");
  EXPECT_EQ(b.volume1[4], kFiller);
  EXPECT_EQ(b.volume1Used, 4u);
  EXPECT_EQ(b.volume2Used, 0u);
  EXPECT_EQ(b.volume2[0], kFiller);
}

TEST(BlockWriter, FillsVolumeOneThenVolumeTwoThenRefuses) {
  BlockWriter w;
  const std::string line(kVolumeSize / 4 - 1, 'x');  // four lines fill a volume exactly
  for (int i = 0; i < 8; ++i) ASSERT_EQ(w.addLine(line), WriteResult::kOk) << i;
  EXPECT_EQ(w.volumeUsed(1), kVolumeSize);
  EXPECT_EQ(w.volumeUsed(2), kVolumeSize);
  EXPECT_EQ(Word(w.blocks().image, kVolumeSplit), 4);
  EXPECT_EQ(Word(w.blocks().image, LineIndexOffset(5)), 0);
  // Even an empty line needs one byte for its carriage return, and both volumes are full.
  EXPECT_EQ(w.addLine(""), WriteResult::kVolumeOverflow);
  EXPECT_EQ(w.lineCount(), 8);
  EXPECT_EQ(Word(w.blocks().image, kLineCountWord), 8);
}

TEST(BlockWriter, ALineThatDoesNotFitVolumeOneStartsVolumeTwo) {
  BlockWriter w;
  ASSERT_EQ(w.addLine(std::string(kVolumeSize - 10, 'a')), WriteResult::kOk);
  ASSERT_EQ(w.addLine(std::string(20, 'b')), WriteResult::kOk);
  ASSERT_EQ(w.addLine("c"), WriteResult::kOk);  // would fit volume 1, but lines stay in order
  EXPECT_EQ(Word(w.blocks().image, kVolumeSplit), 1);
  EXPECT_EQ(Word(w.blocks().image, LineIndexOffset(3)), 21);
  EXPECT_EQ(w.volumeUsed(1), kVolumeSize - 9);
}

TEST(BlockWriter, BreakVolumeMovesLaterLinesToVolumeTwo) {
  BlockWriter w;
  ASSERT_EQ(w.addLine("a"), WriteResult::kOk);
  w.BreakVolume();
  ASSERT_EQ(w.addLine("b"), WriteResult::kOk);
  // A menu picture line is stored behind the document's lines and takes the next index entry, here
  // offset 2 after "b" and its carriage return. It has a count of its own and stays out of the
  // line count word.
  ASSERT_EQ(w.addMenuScreenLine("p"), WriteResult::kOk);
  EXPECT_EQ(Word(w.blocks().image, kVolumeSplit), 1);
  EXPECT_EQ(w.blocks().volume2[0], 'b');
  EXPECT_EQ(Word(w.blocks().image, LineIndexOffset(3)), 2);
  EXPECT_EQ(Word(w.blocks().image, kLineCountWord), 2);
  EXPECT_EQ(w.blocks().image[kMenuScreenLines], 1);
  EXPECT_EQ(w.blocks().image[kMenuScreenFlag], 1);
}

TEST(BlockWriter, RefusesWhatDoesNotFitAndChangesNothing) {
  BlockWriter w;
  EXPECT_EQ(w.setTitle(std::string(31, 't')), WriteResult::kTextTooLong);
  // The length byte is still 0, so the refused title was not stored in part.
  EXPECT_EQ(w.blocks().image[kTitle], 0);
  EXPECT_EQ(w.addTitleLine(std::string(41, 'b')), WriteResult::kTextTooLong);
  EXPECT_EQ(w.addMenuEntry(std::string(41, 'm')), WriteResult::kTextTooLong);
  EXPECT_EQ(w.addInfoLine(std::string(59, 'i')), WriteResult::kTextTooLong);
  EXPECT_EQ(w.setDictionaryEntry(130, "sevenxx"), WriteResult::kTextTooLong);
  EXPECT_EQ(w.setDictionaryEntry(126, "a"), WriteResult::kNotADictionaryCode);
  EXPECT_EQ(w.setDictionaryEntry(255, "a"), WriteResult::kNotADictionaryCode);
  EXPECT_EQ(w.addLine("a\rb"), WriteResult::kCarriageReturnInLine);
  // Section starts are line numbers from 1 and must rise strictly, so 0 is refused even as the
  // first, and later an equal or lower start is refused too.
  EXPECT_EQ(w.addSection(0), WriteResult::kSectionNotRising);
  ASSERT_EQ(w.addSection(5), WriteResult::kOk);
  EXPECT_EQ(w.addSection(5), WriteResult::kSectionNotRising);
  EXPECT_EQ(w.addSection(4), WriteResult::kSectionNotRising);
  // All three slots are still free, which shows that the refused 41-character line used none. The
  // menu entry and information line loops show the same for their tables.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(w.addTitleLine("b"), WriteResult::kOk);
  EXPECT_EQ(w.addTitleLine("b"), WriteResult::kTooManyTitleLines);
  for (int i = 0; i < 56; ++i) ASSERT_EQ(w.addMenuEntry("m"), WriteResult::kOk);
  EXPECT_EQ(w.addMenuEntry("m"), WriteResult::kTooManyMenuEntries);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(w.addInfoLine("i"), WriteResult::kOk);
  EXPECT_EQ(w.addInfoLine("i"), WriteResult::kTooManyInfoLines);
  // Adds starts 7 to 145, 139 more after the first. The 1000 tried next does rise, so only the
  // full table can refuse it.
  for (int i = 2; i <= 140; ++i) ASSERT_EQ(w.addSection(static_cast<std::uint16_t>(5 + i)), WriteResult::kOk);
  EXPECT_EQ(w.addSection(1000), WriteResult::kTooManySections);
  EXPECT_EQ(w.blocks().image[kSectionCount], 140);
  EXPECT_EQ(w.blocks().image[kMenuEntryCount], 56);
  EXPECT_EQ(w.lineCount(), 0);
  EXPECT_EQ(w.volumeUsed(1), 0u);
}

TEST(BlockWriter, RefusesLinesBeyondTheIndex) {
  BlockWriter w;
  // Each line takes two bytes, so all 16800 fit in volume 1 and the index is what runs out, not
  // the text space.
  for (std::size_t i = 0; i < kMaxLines - 1; ++i) ASSERT_EQ(w.addLine("x"), WriteResult::kOk);
  ASSERT_EQ(w.addMenuScreenLine("p"), WriteResult::kOk);
  EXPECT_EQ(w.addMenuScreenLine("p"), WriteResult::kTooManyLines);
  // The index is full as well, but the order rule is reported first: document lines have to
  // precede the picture lines in the shared index.
  EXPECT_EQ(w.addLine("x"), WriteResult::kLineAfterMenuScreen);
  EXPECT_EQ(w.storedLines(), 16800);
}

TEST(BlockWriter, RefusesMoreThan255MenuPictureLines) {
  BlockWriter w;
  // The count is stored in one byte, so one more line would wrap it to 0.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(w.addMenuScreenLine("p"), WriteResult::kOk);
  EXPECT_EQ(w.addMenuScreenLine("p"), WriteResult::kTooManyMenuScreenLines);
  EXPECT_EQ(w.blocks().image[kMenuScreenLines], 255);
}

TEST(BlockWriter, EveryResultHasADescription) {
  // Walks the results by number from 0 up to kLineAfterMenuScreen. A result declared after that
  // one is not reached until this bound is moved.
  for (int r = 0; r <= static_cast<int>(WriteResult::kLineAfterMenuScreen); ++r) {
    EXPECT_NE(Describe(static_cast<WriteResult>(r)), "unknown result") << r;
    EXPECT_FALSE(Describe(static_cast<WriteResult>(r)).empty()) << r;
  }
}

}  // namespace
}  // namespace selfdoc
