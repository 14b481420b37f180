// Version-2 payloads that do not hold: each check of the loader refuses its
// fault with words that say what is wrong, and a block found damaged only
// when it is read shows a notice instead of its text.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/payload.h"
#include "document/payload_v2.h"
#include "document/payload_v2_layout.h"
#include "platform/host/posix_random_access_file.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::size_t TrailerAt(const Bytes& p) { return p.size() - kTrailerSize; }
// The header part ends where the trailer begins, so its start is found by going back by the size
// the trailer gives. Once a case has changed that size, this no longer finds the header part.
std::size_t HeaderAt(const Bytes& p) { return TrailerAt(p) - v2::GetU32(p.data() + TrailerAt(p) + v2::kTrailerHeaderSize); }

void PutU32At(Bytes& p, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// Writes the low half first, which keeps the whole number in little-endian order.
void PutU64At(Bytes& p, std::size_t at, std::uint64_t value) {
  PutU32At(p, at, static_cast<std::uint32_t>(value));
  PutU32At(p, at + 4, static_cast<std::uint32_t>(value >> 32));
}

// The header part's checksum made right again, so that the checks behind it
// see a change.
void Reseal(Bytes& p) {
  const std::size_t header = HeaderAt(p);
  // The sum covers the header part alone. Changes to the trailer or to the blocks need no reseal,
  // and the size in the trailer must still be right when this runs.
  PutU32At(p, TrailerAt(p) + v2::kTrailerChecksum, Crc32(std::span(p.data() + header, TrailerAt(p) - header)));
}

// Where the fixture's tables lie in its header part: title "T", no banner
// lines, two menu entries ("One", "Two"), two sections, one information
// line ("I"), two links, then the block table.
constexpr std::size_t kTitleAt = v2::kFixedHeaderSize;
// Past the title's four-byte length and its one letter.
constexpr std::size_t kMenuAt = kTitleAt + 4 + 1;
// A menu entry is a level byte, a four-byte length and three letters, 8 bytes in all, so the
// second entry's level lies at kMenuAt + 8.
constexpr std::size_t kSectionsAt = kMenuAt + 2 * (1 + 4 + 3);
constexpr std::size_t kInfoAt = kSectionsAt + 2 * 4;
constexpr std::size_t kLinksAt = kInfoAt + 4 + 1;
constexpr std::size_t kLinkSize = 16 + 4;  // the first link leads to a section: no address
constexpr std::size_t kSecondLinkAddress = 8;  // "https://"
// Both links have the same fixed part; only the second adds the eight bytes of its address.
constexpr std::size_t kBlocksAt = kLinksAt + kLinkSize + kLinkSize + kSecondLinkAddress;

// The cases below rely on these numbers. The 3000 lines fall into three blocks, 1..1024,
// 1025..2048 and 2049..3000, and each table is small enough for its offsets to be worked out by
// hand. Changing a string or adding an entry shifts the constants above.
DocumentContent SmallContent() {
  DocumentContent c;
  c.title = "T";
  c.menuEntries = {{"One", 1}, {"Two", 2}};
  c.sectionStarts = {1, 1500};
  c.infoLines = {"I"};
  fixtures::AddLines(c, 3000);
  // A link gives its line, its first and last column, the section it leads to and an address. The
  // first leads to section 2; the second has section 0 and leads to its address.
  c.links = {{2, 1, 4, 2, ""}, {3, 1, 4, 0, "https://"}};
  return c;
}

Bytes SmallPayload() { return fixtures::Version2Payload(SmallContent()); }

// One fault, the change that makes it, and a piece of the message it must produce.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* says;
  // A load from a file checks the first block only; the others are checked
  // as they are read (PayloadV2DamagedBlock).
  bool refusedFromAFile = true;
};

class LoadPayloadV2Refuses : public ::testing::TestWithParam<Damage> {};

TEST_P(LoadPayloadV2Refuses, WithWordsThatSayWhatIsWrong) {
  Bytes payload = SmallPayload();
  // These two checks read known values through the constants, the length 8 of the second link's
  // address and the first block's offset 0. If the layout moves, they stop the test before a fault
  // lands on the wrong field.
  ASSERT_EQ(v2::GetU32(payload.data() + HeaderAt(payload) + kLinksAt + kLinkSize + 16), 8u) << "the fixture's layout";
  ASSERT_EQ(v2::GetU64(payload.data() + HeaderAt(payload) + kBlocksAt), 0u) << "the fixture's layout";
  GetParam().apply(payload);
  const LoadResult result = LoadPayload(payload);
  ASSERT_FALSE(result.document);
  EXPECT_TRUE(result.damaged);
  EXPECT_NE(result.error.find(GetParam().says), std::string::npos) << "error: " << result.error;

  // From a file too, where the blocks are read on demand.
  const testing::TempDir dir;
  testing::WriteBytes(dir / "doc", std::string(payload.begin(), payload.end()));
  const LoadResult fromFile = LoadPayloadFromFile(dir / "doc", OpenRandomAccessFile);
  ASSERT_EQ(!fromFile.document, GetParam().refusedFromAFile);
  // A fault in a later block does not stop the load from a file, so there is no message to look
  // at.
  if (fromFile.document) return;
  EXPECT_NE(fromFile.error.find(dir / "doc"), std::string::npos) << fromFile.error;
  EXPECT_NE(fromFile.error.find(GetParam().says), std::string::npos) << fromFile.error;
}

// A change at offset at of the header part, resealed.
std::function<void(Bytes&)> Header32(std::size_t at, std::uint32_t value) {
  // Captures by value, because the function is kept in the list of cases and runs long after this
  // call has returned.
  return [at, value](Bytes& p) {
    PutU32At(p, HeaderAt(p) + at, value);
    Reseal(p);
  };
}
std::function<void(Bytes&)> HeaderByte(std::size_t at, std::uint8_t value) {
  return [at, value](Bytes& p) {
    p[HeaderAt(p) + at] = value;
    Reseal(p);
  };
}
// Block entry i's field at offset at (0 offset, 8 compressed size, 12 size,
// 16 first line, 20 checksum).
std::function<void(Bytes&)> BlockField(std::size_t i, std::size_t at, std::uint32_t value) {
  return Header32(kBlocksAt + i * v2::kBlockEntrySize + at, value);
}

// Cases made with Header32, HeaderByte or BlockField reseal the header part, so they get past its
// checksum to the check they name. HeaderByteChanged leaves the reseal out, as the checksum is
// what should catch it.
INSTANTIATE_TEST_SUITE_P(
    Faults, LoadPayloadV2Refuses,
    ::testing::Values(
        Damage{"HeaderByteChanged", [](Bytes& p) { p[HeaderAt(p) + kTitleAt + 4] ^= 1; }, "checksum mismatch"},
        Damage{"TrailerReservedField", [](Bytes& p) { PutU32At(p, TrailerAt(p) + v2::kTrailerReserved, 1); },
               "its trailer's reserved field is 1"},
        Damage{"HeaderTooShort", [](Bytes& p) { PutU32At(p, TrailerAt(p) + v2::kTrailerHeaderSize, 10); },
               "its header part is 10 bytes"},
        Damage{"HeaderLargerThanTheFile",
               [](Bytes& p) { PutU32At(p, TrailerAt(p) + v2::kTrailerHeaderSize, 1u << 29); }, "truncated"},
        Damage{"BlocksLargerThanTheFile",
               [](Bytes& p) { PutU64At(p, TrailerAt(p) + v2::kTrailerBlocksSize, ~std::uint64_t{0}); }, "truncated"},
        Damage{"BlocksSizeDisagrees",
               [](Bytes& p) {
                 // With one byte less for all blocks together, the last block reaches past their
                 // end, although its own entry is unchanged.
                 PutU64At(p, TrailerAt(p) + v2::kTrailerBlocksSize, v2::GetU64(p.data() + TrailerAt(p) + 16) - 1);
               },
               "block 3 lies at"},
        Damage{"UnknownEncoding", HeaderByte(v2::kEncoding, 7), "text encoding is 7"},
        Damage{"ReservedHeaderByte", HeaderByte(v2::kReservedBytes, 1), "reserved bytes"},
        Damage{"ReservedHeaderWord", Header32(v2::kReservedWord, 1), "reserved word"},
        Damage{"MarkedLinesBeyondACount", Header32(v2::kMaxMarkedLinesField, 0x80000000u), "maxMarkedLines"},
        Damage{"TooManyLines", Header32(v2::kLineCount, (1u << 24) + 1), "16777217 lines"},
        Damage{"TooManyLinks", Header32(v2::kLinkCount, (1u << 24) + 1), "16777217 links"},
        Damage{"CountsPastTheHeader", Header32(v2::kMenuEntryCount, 1000000), "its tables need at least"},
        Damage{"MoreBlocksThanLines", Header32(v2::kBlockCount, 3001), "3001 blocks for 3000 lines"},
        Damage{"NoBlocks", Header32(v2::kBlockCount, 0), "0 blocks for 3000 lines"},
        Damage{"BlocksOfNoLines", Header32(v2::kBlockLineLimit, 0), "its blocks hold 0 lines"},
        Damage{"BlocksTooSmallForALine", Header32(v2::kBlockTextLimit, 65536), "its blocks hold 65536 bytes"},
        Damage{"StringTooLong", Header32(kTitleAt, 70000), "the title is 70000 bytes long"},
        Damage{"StringPastTheEnd", Header32(kTitleAt, 60000), "the title runs past the end"},
        Damage{"LevelZero", HeaderByte(kMenuAt, 0), "menu entry 1 has level 0"},
        Damage{"LevelSeven", HeaderByte(kMenuAt + 8, 7), "menu entry 2 has level 7"},
        Damage{"SectionsNotRising", Header32(kSectionsAt + 4, 1), "section 2 starts at line 1"},
        Damage{"SectionPastTheLines", Header32(kSectionsAt + 4, 3001), "section 2 starts at line 3001"},
        Damage{"LinkOffTheLines", Header32(kLinksAt, 3001), "link 1 is on line 3001"},
        Damage{"LinkToNoSection", Header32(kLinksAt + 12, 3), "link 1 leads to section 3, which does not exist"},
        Damage{"LinkOfNoSpan", Header32(kLinksAt + 8, 0), "link 1 spans columns 1..0"},
        Damage{"LinkToNothing", Header32(kLinksAt + 12, 0), "link 1 must lead"},
        Damage{"LinksOutOfOrder", Header32(kLinksAt + kLinkSize, 1), "link 2 comes before"},
        Damage{"BlockNotWhereTheOneBeforeEnds", BlockField(1, 0, 5), "block 2 lies at 5"},
        Damage{"BlockPastTheBlocks", BlockField(2, 8, 1u << 30), "block 3 lies at"},
        Damage{"BlockLinesOutOfOrder", BlockField(1, 16, 1), "block 2 starts at line 1, out of order"},
        Damage{"BlockOfTooManyLines", BlockField(1, 16, 1026), "block 1 holds 1025 lines"},
        Damage{"BlockLargerThanABlockHolds", BlockField(0, 12, 5u << 20), "more than a block holds"},
        Damage{"BlockSizeDisagreesWithItsFrame", BlockField(0, 12, 20000), "does not say its size of 20000 bytes"},
        Damage{"BlockChecksumDisagrees", BlockField(0, 20, 12345), "has another checksum than the block table's"},
        Damage{"BlockDoesNotDecompress", [](Bytes& p) { p[40] ^= 0x55; }, "block of lines 1..1024"},
        Damage{"LastBlockDoesNotDecompress",
               [](Bytes& p) {
                 // Entry 2 is the third block. Offsets in the table count from the payload's
                 // start, so they index the vector directly.
                 const std::size_t third = v2::GetU64(p.data() + HeaderAt(p) + kBlocksAt + 2 * v2::kBlockEntrySize);
                 p[third + 30] ^= 0x55;
               },
               "block of lines 2049..3000", false}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

// The cases the file load leaves to the read: a damaged block past the first
// is found when its lines are asked for.
TEST(PayloadV2DamagedBlock, ReadsAsANoticeWhenItIsFoundOnlyWhileReading) {
  Bytes payload = SmallPayload();
  const std::size_t second = v2::GetU64(payload.data() + HeaderAt(payload) + kBlocksAt + v2::kBlockEntrySize);
  // Changes stored bytes of the second block only; the header part and its checksum still hold.
  payload[second + 30] ^= 0x55;
  const LoadResult whole = LoadPayload(payload);
  EXPECT_FALSE(whole.document) << "a load of the whole payload checks every block";
  EXPECT_NE(whole.error.find("block of lines 1025..2048"), std::string::npos) << whole.error;

  const testing::TempDir dir;
  testing::WriteBytes(dir / "doc", std::string(payload.begin(), payload.end()));
  const LoadResult result = LoadPayloadFromFile(dir / "doc", OpenRandomAccessFile);
  // The load from a file succeeds because it checks the first block, which is intact.
  ASSERT_TRUE(result.document) << result.error;
  const Document& d = *result.document;
  const auto text = [&d](int n) {
    const StoredLine line = d.Line(n);
    std::string s;
    for (std::size_t p = line.start; line.bytes.ByteAt(p) != '\r'; ++p) s.push_back(static_cast<char>(line.bytes.ByteAt(p)));
    return s;
  };
  EXPECT_EQ(text(1024), "Line 1024");
  // The notice takes the place of the block's first line, and its other lines read as empty, so
  // the lines after the block keep their numbers.
  EXPECT_EQ(text(1025), "[lines 1025..2048 of this document are damaged and cannot be shown]");
  for (const int n : {1026, 1500, 2048}) EXPECT_EQ(text(n), "") << n;
  // The lines on either side of the damaged block, 1024 and 2049, still read as they were written.
  EXPECT_EQ(text(2049), "Line 2049");
  EXPECT_EQ(d.lineCount(), 3000);
}

}  // namespace
}  // namespace selfdoc
