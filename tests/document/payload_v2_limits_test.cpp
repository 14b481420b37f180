// What a version-2 payload holds at its edges: the limits check names what is
// over, and content right at each edge goes through the writer and the
// loader unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "document/line_decoder.h"
#include "document/payload.h"
#include "document/payload_v2.h"
#include "document/payload_v2_layout.h"
#include "platform/host/posix_memory_arena.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

// The text of a stored line without its carriage return. The tests also call it with numbers
// outside the document and expect an empty string, which needs Line to give a position that
// already stands on a carriage return.
std::string Text(const Document& d, int n) {
  const StoredLine line = d.Line(n);
  std::string s;
  for (std::size_t p = line.start; line.bytes.ByteAt(p) != '\r'; ++p) s.push_back(static_cast<char>(line.bytes.ByteAt(p)));
  return s;
}

// Reads the count from the raw bytes, not through the loader. The trailer is the last kTrailerSize
// bytes, the header's size stands in it, and stepping back by that size from the trailer gives the
// header's start. Nothing is bounds-checked, so the payload must be a whole one.
std::uint32_t BlockCount(const std::vector<std::uint8_t>& payload) {
  const std::size_t trailer = payload.size() - kTrailerSize;
  const std::size_t header = trailer - v2::GetU32(payload.data() + trailer + v2::kTrailerHeaderSize);
  return v2::GetU32(payload.data() + header + v2::kBlockCount);
}

DocumentContent Sections() {
  DocumentContent c;
  fixtures::AddLines(c, 10);
  c.sectionStarts = {1, 5};
  c.menuEntries = {{"One", 1}, {"Two", 2}};
  return c;
}

// One way to break the limits: apply changes valid content in place, and says is a part of the
// message that must come back. A part is enough, so some cases leave out the end of the sentence.
struct Over {
  const char* name;
  std::function<void(DocumentContent&)> apply;
  const char* says;
};

class CheckContentLimitsNames : public ::testing::TestWithParam<Over> {};

// The check reports the item and its number as a text, while the writer refuses the same content
// by throwing. Both are tested on one change, so that the two cannot drift apart.
TEST_P(CheckContentLimitsNames, WhatIsOver) {
  DocumentContent c = Sections();
  // Shows that the base is within the limits, so the error found after apply comes from the
  // change.
  ASSERT_EQ(CheckContentLimits(c), std::nullopt);
  GetParam().apply(c);
  const std::optional<std::string> error = CheckContentLimits(c);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(GetParam().says), std::string::npos) << *error;
  EXPECT_THROW(EncodePayloadV2(c), std::invalid_argument);
}

// Exactly 65536 bytes, the longest string accepted; one more letter gives the 65537 in the
// messages. The lambdas below use it without a capture because it has static storage.
const std::string kLongest(v2::kMaxStringBytes, 's');

INSTANTIATE_TEST_SUITE_P(
    Limits, CheckContentLimitsNames,
    ::testing::Values(
        Over{"Title", [](auto& c) { c.title = kLongest + "s"; }, "its title is 65537 bytes long"},
        Over{"BannerLine", [](auto& c) { c.bannerLines = {"a", kLongest + "s"}; }, "banner line 2 is 65537 bytes long"},
        Over{"InfoLine", [](auto& c) { c.infoLines = {kLongest + "s"}; }, "information line 1 is 65537"},
        Over{"MenuEntry", [](auto& c) { c.menuEntries[1].text = kLongest + "s"; }, "menu entry 2 is 65537"},
        Over{"LevelZero", [](auto& c) { c.menuEntries[0].level = 0; }, "menu entry 1 has level 0, not 1..6"},
        Over{"LevelSeven", [](auto& c) { c.menuEntries[1].level = 7; }, "menu entry 2 has level 7"},
        Over{"Line", [](auto& c) { c.lines.Add(std::string(v2::kMaxLineBytes + 1, 'x')); },
             "line 11 is 65537 bytes long"},
        Over{"PictureLine", [](auto& c) { c.menuPictureLines.Add(std::string(v2::kMaxLineBytes + 1, 'x')); },
             "line 11 is 65537 bytes long"},
        Over{"CarriageReturnInALine", [](auto& c) { c.lines.Add("a\rb"); }, "line 11 holds a carriage return"},
        Over{"SectionsNotRising", [](auto& c) { c.sectionStarts = {5, 5}; }, "section 2 starts at line 5"},
        Over{"SectionOnAPictureLine",
             [](auto& c) {
               c.menuPictureLines.Add("picture");
               c.sectionStarts.push_back(11);
             },
             "section 3 starts at line 11"},
        Over{"LinkOffTheLines", [](auto& c) { c.links = {{11, 1, 1, 1, ""}}; }, "link 1 is on line 11, outside lines 1..10"},
        Over{"LinkToNoSection", [](auto& c) { c.links = {{1, 1, 1, 3, ""}}; }, "link 1 leads to section 3, which does not exist"},
        Over{"LinkToNothing", [](auto& c) { c.links = {{1, 1, 1, 0, ""}}; }, "neither to a section nor to an address"},
        Over{"LinkOfNoSpan", [](auto& c) { c.links = {{1, 3, 2, 1, ""}}; }, "link 1 spans columns 3..2"},
        Over{"LinkAddress", [](auto& c) { c.links = {{1, 1, 1, 0, kLongest + "s"}}; }, "link 1's address is 65537"},
        Over{"LinksOutOfOrder", [](auto& c) { c.links = {{2, 1, 1, 1, ""}, {1, 1, 1, 1, ""}}; },
             "link 2 comes before the link ahead of it"},
        Over{"LinksOutOfOrderOnALine", [](auto& c) { c.links = {{2, 5, 6, 1, ""}, {2, 1, 1, 1, ""}}; },
             "link 2 comes before"},
        Over{"Encoding", [](auto& c) { c.encoding = static_cast<TextEncoding>(5); }, "its text encoding 5"},
        Over{"MarkedLines", [](auto& c) { c.maxMarkedLines = 0x80000000u; }, "maxMarkedLines is 2147483648"}),
    [](const ::testing::TestParamInfo<Over>& param) { return std::string(param.param.name); });

// The accepted side of the string cases above: the same kinds of string, one byte shorter, must
// come back whole.
TEST(PayloadV2Edges, EveryStringAtItsLongestRoundTrips) {
  DocumentContent c = Sections();
  c.title = kLongest;
  c.bannerLines = {kLongest};
  c.infoLines = {kLongest};
  c.menuEntries[0].text = kLongest;
  c.links = {{1, 1, static_cast<int>(v2::kMaxColumn), 0, kLongest}};
  const Document d = fixtures::BuildVersion2(c);
  EXPECT_EQ(d.title(), kLongest);
  EXPECT_EQ(d.titleLine(1), kLongest);
  EXPECT_EQ(d.infoLine(1), kLongest);
  EXPECT_EQ(d.menuEntry(1), kLongest);
  ASSERT_EQ(d.LinksOnLine(1).size(), 1u);
  EXPECT_EQ(d.LinksOnLine(1)[0].address, kLongest);
}

// Empty content is valid and gives no block at all, not one empty block. The accessors then answer
// requests for items that do not exist with empty strings or zeros.
TEST(PayloadV2Edges, ADocumentOfNoLines) {
  const std::vector<std::uint8_t> payload = fixtures::Version2Payload(DocumentContent{});
  EXPECT_EQ(BlockCount(payload), 0u);
  const Document d = fixtures::BuildVersion2(DocumentContent{});
  EXPECT_EQ(d.lineCount(), 0);
  EXPECT_EQ(d.storedLineCount(), 0);
  EXPECT_EQ(Text(d, 1), "");
  EXPECT_EQ(Text(d, 0), "");
  EXPECT_EQ(d.title(), "");
  EXPECT_EQ(d.menuEntryCount(), 0);
  EXPECT_EQ(d.menuEntry(1), "");
  EXPECT_EQ(d.menuEntryLevel(1), 0);
  EXPECT_EQ(d.sectionStart(1), 0);
  EXPECT_TRUE(d.links().empty());
}

TEST(PayloadV2Edges, TheLongestLineRoundTripsAndLinesOfItFillBlocksByBytes) {
  DocumentContent c;
  // With its carriage return this line takes 65537 bytes. Three make 196611 and fit a block of
  // 262144; a fourth would make 262148. So the first block takes three lines, and the second the
  // other two and "after".
  const std::string longest(v2::kMaxLineBytes, 'L');
  for (int i = 0; i < 5; ++i) c.lines.Add(longest);
  c.lines.Add("after");
  // Four lines of 65,537 bytes pass a block's 256 KiB: three a block.
  EXPECT_EQ(BlockCount(fixtures::Version2Payload(c)), 2u);
  const Document d = fixtures::BuildVersion2(c);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Text(d, n), longest) << n;
  EXPECT_EQ(Text(d, 6), "after");
  // The decoder takes the line in as far as a decoded line goes.
  EXPECT_EQ(LineDecoder(d).FetchLine(4, false).size(), std::min<std::size_t>(LineText::kCapacity, v2::kMaxLineBytes));
}

// Short lines fill a block by number instead of by bytes: 1024 lines to a block. The sizes lie
// around one and two full blocks, where an error of one would show.
TEST(PayloadV2Edges, ABlockExactlyFullAndTheLineAfterIt) {
  for (const int lines : {1023, 1024, 1025, 2048, 2049}) {
    DocumentContent c;
    fixtures::AddLines(c, lines);
    // Division rounded up: 1024 lines give 2047 / 1024 = 1 block, 1025 give 2, and 2049 give 3.
    EXPECT_EQ(BlockCount(fixtures::Version2Payload(c)), static_cast<std::uint32_t>((lines + 1023) / 1024)) << lines;
    const Document d = fixtures::BuildVersion2(c);
    for (const int n : {1, 1023, 1024, 1025, 2048, 2049}) {
      EXPECT_EQ(Text(d, n), n <= lines ? "Line " + std::to_string(n) : "") << lines << " lines, line " << n;
    }
  }
}

// Picture lines take the numbers after the text but do not count in lineCount. After 1023 text
// lines they are 1024 and 1025, on the two sides of the 1024-line block edge.
TEST(PayloadV2Edges, MenuPictureLinesFollowTheTextAcrossABlockBoundary) {
  DocumentContent c;
  fixtures::AddLines(c, 1023);
  c.menuPicture = true;
  c.menuPictureLines.Add(std::string("\x1b\x4e\xb0\x50", 4));
  c.menuPictureLines.Add("second picture line");
  const Document d = fixtures::BuildVersion2(c);
  EXPECT_EQ(d.lineCount(), 1023);
  EXPECT_EQ(d.menuScreenLines(), 2);
  EXPECT_EQ(d.menuScreenFlag(), 1);
  EXPECT_EQ(Text(d, 1024), std::string("\x1b\x4e\xb0\x50", 4));
  EXPECT_EQ(Text(d, 1025), "second picture line");
  EXPECT_EQ(LineDecoder(d).FetchLine(1024, false).size(), 0u) << "picture lines are no text";
}

// The same stored bytes in both formats must decode alike, so the classic document serves as the
// reference and no decoded text is written out here.
TEST(PayloadV2Edges, LinesDecodeAsTheSameLinesOfAClassicDocument) {
  fixtures::FixtureDocument classic;
  // Strings with zero bytes need their length given, or they would end at the first zero. The
  // literals are split after some escapes because a following "c" or "d" would be read as another
  // hex digit.
  for (const std::string& line : {std::string("a\tb\x06" "c\x10" "d"), std::string("\x1b\x1f\xdb\x05", 4),
                                  std::string("\x00#\x04\x00\x05", 5), std::string("[Xprog.exe] run it"),
                                  std::string("-C-screen only"), std::string(), std::string("\x81\x01 high bytes")}) {
    classic.AddLine(line);
  }
  const Document one = classic.Build();
  const Document two = fixtures::BuildVersion2(fixtures::ContentOf(classic));
  const LineDecoder a(one);
  const LineDecoder b(two);
  ASSERT_EQ(two.lineCount(), one.lineCount());
  // Runs from 0 to one past the last line, so the decoders must also agree on numbers outside the
  // document. Stored bytes are compared only for lines that exist.
  for (int n = 0; n <= one.lineCount() + 1; ++n) {
    for (const bool keep : {false, true}) EXPECT_EQ(a.FetchLine(n, keep), b.FetchLine(n, keep)) << n;
    if (n >= 1 && n <= one.lineCount()) {
      EXPECT_EQ(Text(two, n), Text(one, n)) << n;
    }
  }
}

TEST(PayloadV2Edges, LinksAreFoundByLine) {
  DocumentContent c = Sections();
  c.links = {{2, 1, 3, 1, ""}, {2, 5, 9, 0, "https://a"}, {2, 5, 6, 2, ""}, {7, 1, 1, 0, "b"}};
  const Document d = fixtures::BuildVersion2(c);
  EXPECT_TRUE(d.LinksOnLine(1).empty());
  ASSERT_EQ(d.LinksOnLine(2).size(), 3u);
  EXPECT_EQ(d.LinksOnLine(2)[1].address, "https://a");
  EXPECT_EQ(d.LinksOnLine(2)[2].section, 2);
  EXPECT_TRUE(d.LinksOnLine(3).empty());
  ASSERT_EQ(d.LinksOnLine(7).size(), 1u);
  EXPECT_EQ(d.LinksOnLine(7)[0].address, "b");
  EXPECT_TRUE(d.LinksOnLine(99).empty());
  EXPECT_EQ(d.links().size(), 4u);
}

// Accessors that belong to the classic format answer with zeros, null or an empty string, except
// blocks(), which throws.
TEST(PayloadV2Edges, TheClassicFieldsAreNoneAndTheDocumentStaysOutOfTheArena) {
  DocumentContent c = Sections();
  Document d = fixtures::BuildVersion2(c);
  EXPECT_EQ(d.volumeSplit(), 0);
  EXPECT_EQ(d.lineCountWord(), 0);
  EXPECT_EQ(d.lineIndex(1), 0);
  EXPECT_EQ(d.volume(1), nullptr);
  EXPECT_EQ(d.dictionaryEntry(130), "");
  EXPECT_THROW((void)d.blocks(), std::logic_error);
  PosixMemoryArena arena(1 << 20);
  // PlaceIn reports success without taking arena memory, so callers must ask placedInArena to
  // learn where the document is. The text must still be readable afterwards.
  EXPECT_TRUE(d.PlaceIn(arena));
  EXPECT_FALSE(d.placedInArena());
  EXPECT_EQ(arena.Used(), 0u);
  EXPECT_EQ(Text(d, 5), "Line 5");
}

// Both texts are one line of eight bytes, so counts and sizes are equal and only the letters
// differ. The checksum must still tell the two documents apart.
TEST(PayloadV2Edges, ThePayloadChecksumNamesTheTextToo) {
  DocumentContent a;
  a.lines.Add("Line one");
  DocumentContent b;
  b.lines.Add("Line two");
  const Document da = fixtures::BuildVersion2(a);
  const Document db = fixtures::BuildVersion2(b);
  EXPECT_NE(da.payloadChecksum(), 0u);
  EXPECT_NE(da.payloadChecksum(), db.payloadChecksum()) << "the block table holds each block's own checksum";
}

}  // namespace
}  // namespace selfdoc
