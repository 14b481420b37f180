// A version-2 block as decompressed: the checks of its frame and lines, and
// the cache that holds the blocks in use.

#include "document/block_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/payload_v2.h"
#include "document/payload_v2_layout.h"
#include "document/zstd_frames.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

// A block of the given line starts and text, compressed, with its entry.
struct MadeBlock {
  std::vector<std::uint8_t> frame;
  BlockEntry entry;
};

// Lays the block out as its line starts, four bytes each, followed by the text, then compresses
// that and fills an entry that agrees with it. A test spoils one thing afterwards, or passes
// starts that do not fit the text.
MadeBlock Make(const std::vector<std::uint32_t>& starts, const std::string& text, bool checksum = true) {
  std::vector<std::uint8_t> raw;
  for (const std::uint32_t s : starts) v2::PutU32(raw, s);
  raw.insert(raw.end(), text.begin(), text.end());
  MadeBlock made;
  FrameCompressor compressor(3);
  compressor.Append(raw, made.frame);
  if (!checksum) {
    // The same frame without its checksum: the flag cleared, the last four
    // bytes dropped.
    made.frame[4] = static_cast<std::uint8_t>(made.frame[4] & ~0x04);
    made.frame.resize(made.frame.size() - 4);
  }
  made.entry.compressedSize = static_cast<std::uint32_t>(made.frame.size());
  made.entry.size = static_cast<std::uint32_t>(raw.size());
  made.entry.firstLine = 11;
  made.entry.lines = static_cast<std::uint32_t>(starts.size());
  // Taken from the frame as it finally stands, after the flag and the last bytes may have gone.
  made.entry.checksum = FrameChecksum(made.frame);
  return made;
}

// Gives only the error text, which is empty when the block is accepted.
std::string Decode(const MadeBlock& made) {
  DecodedBlock block;
  return DecodeBlock(made.frame, made.entry, v2::kBlockTextBytes, block);
}

TEST(DecodeBlock, ReadsAWellMadeBlock) {
  // "one" and its carriage return fill bytes 0 to 3, the empty line is the lone carriage return at
  // 4, and "three" begins at 5.
  const MadeBlock made = Make({0, 4, 5}, "one\r\rthree\r");
  DecodedBlock block;
  ASSERT_EQ(DecodeBlock(made.frame, made.entry, v2::kBlockTextBytes, block), "");
  EXPECT_EQ(block.lines, 3u);
  EXPECT_EQ(block.LineStart(2), 5u);
  EXPECT_EQ(block.bytes[block.TextStart() + 5], 't');
}

struct BadBlock {
  const char* name;
  std::vector<std::uint32_t> starts;
  std::string text;
  // Part of the message expected, not the whole of it.
  const char* says;
};

class DecodeBlockRefuses : public ::testing::TestWithParam<BadBlock> {};

// The frame itself is sound here, so the refusal has to come from the line starts or the text.
TEST_P(DecodeBlockRefuses, NamingTheLine) {
  const std::string error = Decode(Make(GetParam().starts, GetParam().text));
  EXPECT_NE(error.find("block of lines 11.."), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeBlockRefuses,
    ::testing::Values(BadBlock{"FirstNotAtTheStart", {1, 4}, "one\rtwo\r", "line 11 starts at 1"},
                      BadBlock{"StartsOutOfOrder", {0, 8, 4}, "one\rtwo\rsix\r", "line 13 starts at 4, not after the line before it (at 8): lines out of order"},
                      BadBlock{"StartsRepeated", {0, 4, 4}, "one\rtwo\r", "line 13 starts at 4, not after the line before it"},
                      BadBlock{"StartPastTheText", {0, 40}, "one\rtwo\r", "line 11 ends at 40"},
                      BadBlock{"NoCarriageReturn", {0, 4}, "one\rtwo!", "line 12 does not end with a carriage return"},
                      BadBlock{"CarriageReturnInside", {0}, "one\rtwo\r", "line 11 holds a carriage return"},
                      BadBlock{"LineTooLong", {0}, std::string(65537, 'x') + "\r", "line 11 is longer than 65536"}),
    [](const ::testing::TestParamInfo<BadBlock>& param) { return std::string(param.param.name); });

// Each case but the first spoils a copy of one good block, and the message must name that fault.
TEST(DecodeBlock, RefusesAFrameThatDoesNotHold) {
  const MadeBlock good = Make({0, 4}, "one\rtwo\r");
  struct Case {
    const char* says;
    MadeBlock block;
  };
  std::vector<Case> cases;
  cases.push_back({"carries no checksum", Make({0, 4}, "one\rtwo\r", false)});
  MadeBlock notFrame = good;
  notFrame.frame[0] ^= 1;
  cases.push_back({"is not a zstd frame", notFrame});
  MadeBlock changed = good;
  // The last four bytes are the frame's checksum, so this changes a byte just ahead of them.
  changed.frame[changed.frame.size() - 6] ^= 0x20;
  cases.push_back({"does not decompress", changed});
  MadeBlock longer = good;
  longer.frame.push_back(0);
  // Raised along with the frame, so that the two sizes agree and the stray byte itself is what
  // gets refused.
  longer.entry.compressedSize += 1;
  cases.push_back({"is not one zstd frame", longer});
  MadeBlock otherChecksum = good;
  otherChecksum.entry.checksum ^= 1;
  cases.push_back({"another checksum", otherChecksum});
  MadeBlock wrongSize = good;
  // The block holds 16 bytes, two starts and eight of text; the entry now claims 17.
  wrongSize.entry.size += 1;
  cases.push_back({"does not say its size", wrongSize});
  MadeBlock tooFewBytes = good;
  // Ten starts would take 40 bytes, more than the 16 the block has.
  tooFewBytes.entry.lines = 10;
  cases.push_back({"wrong sizes", tooFewBytes});
  for (const Case& c : cases) EXPECT_NE(Decode(c.block).find(c.says), std::string::npos) << c.says << ": " << Decode(c.block);
}

TEST(DamagedBlock, TellsWhichLinesAreLostOnItsFirstLine) {
  BlockEntry entry;
  entry.firstLine = 2049;
  entry.lines = 3;
  const DecodedBlock block = DamagedBlock(entry);
  ASSERT_EQ(block.lines, 3u);
  const char* text = reinterpret_cast<const char*>(block.bytes.data() + block.TextStart());
  // The - 1 leaves out the carriage return that ends the first line.
  EXPECT_EQ(std::string(text, block.LineStart(1) - 1), "[lines 2049..2051 of this document are damaged and cannot be shown]");
  // The other two lines are empty, a carriage return alone, so the block keeps its count of three
  // lines.
  EXPECT_EQ(text[block.LineStart(1)], '\r');
  EXPECT_EQ(text[block.LineStart(2)], '\r');
}

// A line keeps its block while it is read, however many blocks are read
// after it and dropped from the cache.
TEST(BlockCache, ALineInUseOutlivesItsBlockInTheCache) {
  DocumentContent c;
  fixtures::AddLines(c, 20 * 1024);
  const Document d = fixtures::BuildVersion2(c);
  const StoredLine first = d.Line(1);
  // Steps from block to block, 1024 lines at a time: 1025, 2049 and so on to 19457, nineteen reads
  // after the first, enough to push block one out of the cache.
  for (int n = 1025; n <= d.lineCount(); n += 1024) EXPECT_NE(d.Line(n).keep, first.keep);
  std::string text;
  for (std::size_t p = first.start; first.bytes.ByteAt(p) != '\r'; ++p) text.push_back(static_cast<char>(first.bytes.ByteAt(p)));
  EXPECT_EQ(text, "Line 1");
  // A count of 2 would mean that the cache still held the block.
  EXPECT_EQ(first.keep.use_count(), 1) << "the cache let the block go; the line holds it alone";
  EXPECT_EQ(d.Line(1025).keep, d.Line(2048).keep) << "lines of one block share it";
}

}  // namespace
}  // namespace selfdoc
