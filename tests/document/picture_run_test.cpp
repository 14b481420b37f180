// Picture runs and the escapes, item by item: what each run reads, how many
// bytes it takes, and that a carriage return is never stepped over.

#include <gtest/gtest.h>

#include <string>

#include "document/line_decoder.h"
#include "support/image_builder.h"

namespace selfdoc {
namespace {

// What the run holds before it is read. No case expects these three values from its own bytes, so
// finding one afterwards proves that the field was left alone.
constexpr std::uint8_t kOldAttr = 0xAA;
constexpr std::uint8_t kOldChar = 'q';
constexpr std::uint8_t kOldCount = 0x55;
constexpr std::uint8_t kTextAttr = 0x07;

// A stored line and what reading its first run must give. A line starting with 27 carries an
// attribute in each run; one starting with 0 has only character and count and takes the attribute
// of the text.
struct RunCase {
  const char* name;
  std::string line;  // stored bytes, marker first, without the carriage return
  std::uint8_t attr;
  std::uint8_t character;
  std::uint8_t count;
  // Counted without the marker: an item takes one byte, or three as an escape.
  std::uint8_t bytes;
  // False when the carriage return came before the count was read; items read before that point
  // still keep their new values.
  bool complete;
};

class ReadRunCase : public ::testing::TestWithParam<RunCase> {};

TEST_P(ReadRunCase, ReadsOneRun) {
  const RunCase& c = GetParam();
  fixtures::FixtureDocument doc;
  doc.AddLine(c.line);
  const Document document = doc.Build();
  const LineDecoder decoder(document);
  const std::size_t start = decoder.Line(1).start;
  // The last argument fills the run in advance, so that a run cut short shows which fields it did
  // not reach.
  LineElements elements = decoder.TextElements(1, kTextAttr, {.attr = kOldAttr, .character = kOldChar, .count = kOldCount});
  ASSERT_TRUE(elements.shape().pictureLine());
  // The marker is an element of its own and must be taken first; the next call reads the run.
  ASSERT_EQ(elements.Next().kind, ElementKind::kPictureMarker);

  const LineElement e = elements.Next();
  const StoredRun& run = elements.run();
  EXPECT_EQ(run.attr, c.attr);
  EXPECT_EQ(run.character, c.character);
  EXPECT_EQ(run.count, c.count);
  EXPECT_EQ(e.bytes, c.bytes);
  EXPECT_EQ(run.complete, c.complete);
  const std::size_t position = elements.position();
  // One for the marker, then the run. For 27, 0, 0, '5', 'x', 2 the run takes 3 + 1 + 1 = 5 bytes,
  // so the position is start + 6, on the carriage return.
  EXPECT_EQ(position, start + 1 + c.bytes);
  EXPECT_LE(position, start + c.line.size());  // never past the carriage return
}

// Builds the line from numbers, so zero bytes stay in it; a plain string literal would end at the
// first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// An escape is two zeros and a digit: 0, 0, '3' gives 13, a value that would end the line if
// stored as it is. When the carriage return stands in place of the digit, the two zeros are taken
// but the field keeps its old value: 0, '#', 0, 0 takes three bytes and leaves the count at 0x55.
INSTANTIATE_TEST_SUITE_P(
    Runs, ReadRunCase,
    ::testing::Values(
        RunCase{"AttrLinePlainItems", Bytes({27, 0x1F, '#', 3}), 0x1F, '#', 3, 3, true},
        RunCase{"CharLineTakesTextAttr", Bytes({0, '#', 3}), kTextAttr, '#', 3, 2, true},
        RunCase{"AttrEscapeFive", Bytes({27, 0, 0, '5', 'x', 2}), 27, 'x', 2, 5, true},
        RunCase{"CharEscapeTwo", Bytes({27, 0x1F, 0, 0, '2', 4}), 0x1F, 10, 4, 5, true},
        RunCase{"ThreeEscapesTakeNineBytes", Bytes({27, 0, 0, '1', 0, 0, '3', 0, 0, '4'}), 9, 13, 26, 9, true},
        RunCase{"UnknownDigitGivesZero", Bytes({27, 0, 0, '7', 'a', 1}), 0, 'a', 1, 5, true},
        RunCase{"ZeroThenNonZeroIsOneItem", Bytes({0, 0, 5}), kTextAttr, 0, 5, 2, true},
        RunCase{"CarriageReturnFirstChangesNothing", Bytes({27}), kOldAttr, kOldChar, kOldCount, 0, false},
        RunCase{"CarriageReturnWhereCharExpected", Bytes({27, 0x1F}), 0x1F, kOldChar, kOldCount, 1, false},
        RunCase{"CarriageReturnWhereCountExpected", Bytes({27, 0x1F, '#'}), 0x1F, '#', kOldCount, 2, false},
        RunCase{"ZeroBeforeCarriageReturnIsValueZero", Bytes({27, 0x1F, 0}), 0x1F, 0, kOldCount, 2, false},
        RunCase{"EscapeCutWhereCountExpected", Bytes({0, '#', 0, 0}), kTextAttr, '#', kOldCount, 3, false},
        RunCase{"EscapeCutWhereCharExpected", Bytes({0, 0, 0}), kTextAttr, kOldChar, kOldCount, 2, false},
        RunCase{"EscapeCutWhereAttrExpected", Bytes({27, 0, 0}), kOldAttr, kOldChar, kOldCount, 2, false}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

struct EscapeCase {
  char digit;
  std::uint8_t value;
};

class ReadEscapeCase : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ReadEscapeCase, GivesTheValueAndTakesThreeBytes) {
  fixtures::FixtureDocument doc;
  doc.AddLine(Bytes({27, 0, 0, GetParam().digit, 'z'}));
  const Document document = doc.Build();
  const StoredLine line = LineDecoder(document).Line(1);
  // Steps over the marker to the first zero. ReadEscape moves this position itself, by three
  // bytes, which leaves it on the 'z' at start + 4.
  std::size_t position = line.start + 1;
  ASSERT_TRUE(line.bytes.IsEscape(position));
  EXPECT_EQ(line.bytes.ReadEscape(position), GetParam().value);
  EXPECT_EQ(position, line.start + 4);
  EXPECT_EQ(line.bytes.ByteAt(position), 'z');
}

// Only the digits 1 to 5 stand for a value. Others give 0 and still take their three bytes, so the
// reader stays in step with the items that follow.
INSTANTIATE_TEST_SUITE_P(Digits, ReadEscapeCase,
                         ::testing::Values(EscapeCase{'1', 9}, EscapeCase{'2', 10}, EscapeCase{'3', 13},
                                           EscapeCase{'4', 26}, EscapeCase{'5', 27}, EscapeCase{'0', 0},
                                           EscapeCase{'6', 0}, EscapeCase{'A', 0}, EscapeCase{'\x01', 0}),
                         [](const ::testing::TestParamInfo<EscapeCase>& param) {
                           // Uses the character's number, since a test name may hold only letters,
                           // digits and underscores and one case is the byte 1. The digit '1'
                           // becomes Digit49.
                           return "Digit" + std::to_string(static_cast<int>(param.param.digit));
                         });

TEST(ReadEscape, StopsOnACarriageReturnInPlaceOfTheDigit) {
  fixtures::FixtureDocument doc;
  doc.AddLine(Bytes({27, 0, 0}));
  // Puts text behind the first line's carriage return, so a read that stepped over it would land
  // in this line.
  doc.AddLine("next");
  const Document document = doc.Build();
  const StoredLine line = LineDecoder(document).Line(1);
  std::size_t position = line.start + 1;
  ASSERT_TRUE(line.bytes.IsEscape(position));
  EXPECT_EQ(line.bytes.ReadEscape(position), 0);
  EXPECT_EQ(line.bytes.ByteAt(position), 13);
}

// A zero counts as the start of an escape only if another follows; alone it is the plain value 0.
TEST(IsEscape, NeedsTwoZeros) {
  fixtures::FixtureDocument doc;
  doc.AddLine(Bytes({0, 0, 5, 0}));
  const Document document = doc.Build();
  const StoredLine line = LineDecoder(document).Line(1);
  const std::size_t start = line.start;
  EXPECT_TRUE(line.bytes.IsEscape(start));
  EXPECT_FALSE(line.bytes.IsEscape(start + 1));  // 0 then 5
  EXPECT_FALSE(line.bytes.IsEscape(start + 3));  // 0 then the carriage return
}

TEST(PictureRuns, WalkingALineEndsOnItsCarriageReturn) {
  fixtures::FixtureDocument doc;
  // The runs contain 0 and 13 as values in each of the three places. They must come back as
  // values, and a 13 among them must not be taken for the end of the line.
  doc.AddLine(fixtures::PictureAttrLine({{0x1F, 0, 2}, {13, 219, 0}, {0x4E, 13, 13}, {0, 0, 0}}));
  const Document document = doc.Build();
  const LineDecoder decoder(document);
  const StoredLine line = decoder.Line(1);
  LineElements elements = decoder.TextElements(1, kTextAttr);
  ASSERT_EQ(elements.Next().kind, ElementKind::kPictureMarker);
  const std::uint8_t expected[4][3] = {{0x1F, 0, 2}, {13, 219, 0}, {0x4E, 13, 13}, {0, 0, 0}};
  for (const auto& run : expected) {
    const LineElement e = elements.Next();
    ASSERT_EQ(e.kind, ElementKind::kPictureRun);
    ASSERT_TRUE(e.run.complete);
    EXPECT_EQ(e.run.attr, run[0]);
    EXPECT_EQ(e.run.character, run[1]);
    EXPECT_EQ(e.run.count, run[2]);
  }
  // After the last run the position rests on the real carriage return. A further call gives the
  // end element, which takes no bytes and holds no complete run.
  EXPECT_EQ(line.bytes.ByteAt(elements.position()), 13);
  const LineElement end = elements.Next();
  EXPECT_EQ(end.kind, ElementKind::kEnd);
  EXPECT_EQ(end.bytes, 0u);
  EXPECT_FALSE(end.run.complete);
}

}  // namespace
}  // namespace selfdoc
