// FetchLine and the run reader on one-line fixtures: every byte class a line
// can hold, picture runs with escapes, and lines cut short by their carriage
// return.

#include "document/line_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/image_builder.h"

namespace selfdoc {
namespace {

using fixtures::Code;
using fixtures::FixtureDocument;

// Parentheses matter here: braces would make a string of two characters, n and a blank.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// One stored line and the text it must decode to. The line is given without its carriage return,
// which is added when the fixture is built.
struct DecodeCase {
  const char* name;
  // When false, bytes 127 to 254 are plain characters and a leading byte 1 has no special meaning.
  bool packed;
  // A std::string and not a character pointer, because picture lines contain NUL bytes.
  std::string line;
  // Keeps the attribute control bytes in the result instead of dropping them. Picture runs do not
  // follow it: a run of byte 6 gives blanks either way.
  bool keepControls;
  std::string expected;
};

// Dictionary used by every case: 130 "the ", 131 empty, 132 six characters,
// 127 and 254 at the ends of the code range.
FixtureDocument OneLine(const DecodeCase& c) {
  FixtureDocument doc;
  doc.packed = c.packed;
  doc.dictionary = {{127, "A"}, {130, "the "}, {131, ""}, {132, "abcdef"}, {254, "Z!"}};
  doc.AddLine(c.line);
  return doc;
}

// Carries no state of its own; each case builds its document inside the test.
class FetchLineCase : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FetchLineCase, DecodesTheLine) {
  const DecodeCase& c = GetParam();
  const Document document = OneLine(c).Build();
  LineDecoder decoder(document);
  // The result stops at 255 characters, even in the middle of an expansion. After 252 characters a
  // six-character entry adds only "abc", and after 250 a tab adds five blanks.
  EXPECT_EQ(decoder.FetchLine(1, c.keepControls).str(), c.expected);
}

const std::string kControls = "\x03\x04\x05\x06\x10\x11";
// All the dictionary codes as raw characters: in an unpacked or literal line they must come back
// unchanged. 255 is left out because it is not a code.
const std::string kHigh = [] {
  std::string s;
  for (int b = 127; b <= 254; ++b) s += static_cast<char>(b);
  return s;
}();

// A first byte of 0 starts runs of character and count; 0x1B starts runs of attribute, character
// and count. Inside runs, two zero bytes and a digit stand for a value: '1' to '5' give 9, 10, 13,
// 26 and 27, any other digit shown gives 0. The 13 shows the need, since a plain 13 would end the
// line. A zero followed by something else is just 0, so 00 00 05 is a run of five characters 0,
// shown as blanks. A run cut off by the carriage return adds nothing, but the runs before it stay.
INSTANTIATE_TEST_SUITE_P(
    ByteClasses, FetchLineCase,
    ::testing::Values(
        DecodeCase{"EmptyLine", true, "", false, ""},
        DecodeCase{"PlainText", true, "Hello, world", false, "Hello, world"},
        DecodeCase{"TabIsEightBlanks", false, "a\tb", false, "a" + Blanks(8) + "b"},
        DecodeCase{"TabIsEightBlanksWhateverTheColumn", false, "abc\t\t", false, "abc" + Blanks(16)},
        DecodeCase{"DictionaryCode", true, "x" + Code(130) + "y", false, "xthe y"},
        DecodeCase{"DictionaryCodeRangeEnds", true, Code(127) + Code(254), false, "AZ!"},
        DecodeCase{"SixCharacterEntry", true, Code(132) + Code(132), false, "abcdefabcdef"},
        DecodeCase{"EmptyEntryAddsNothing", true, "a" + Code(131) + "b", false, "ab"},
        DecodeCase{"PackedOffHighBytesAreCharacters", false, kHigh, false, kHigh},
        DecodeCase{"PackedOffFirstByteOneIsACharacter", false, "\x01" "abc", false, "\x01" "abc"},
        DecodeCase{"LiteralLineHighBytesAreCharacters", true, "\x01" + kHigh, false, kHigh},
        DecodeCase{"LiteralLineStillExpandsTabs", true, "\x01\t" + Code(130), false, Blanks(8) + Code(130)},
        DecodeCase{"ByteOneInsideALineIsACharacter", true, "a\x01" + Code(130), false, "a\x01the "},
        DecodeCase{"ControlBytesDropped", false, "a\x06" "b\x10" "c\x03" "d\x04\x05\x11", false, "abcd"},
        DecodeCase{"ControlBytesKept", false, "a\x06" "b\x10" "c", true, "a\x06" "b\x10" "c"},
        DecodeCase{"OnlyControlBytesDropped", true, kControls, false, ""},
        DecodeCase{"OnlyControlBytesKept", true, kControls, true, kControls},
        DecodeCase{"OtherBytesStandForThemselves", true, "\x07\x0c~\x1b\x02\xff", false, "\x07\x0c~\x1b\x02\xff"},
        DecodeCase{"CutAt255", false, std::string(300, 'a'), false, std::string(255, 'a')},
        DecodeCase{"CutInsideADictionaryEntry", true, std::string(252, 'x') + Code(132), false,
                   std::string(252, 'x') + "abc"},
        DecodeCase{"CutInsideATab", false, std::string(250, 'x') + "\tyy", false, std::string(250, 'x') + Blanks(5)},
        DecodeCase{"PictureAttrRuns", true, fixtures::PictureAttrLine({{0x1F, '#', 3}, {0x2E, '*', 2}}), false,
                   "###**"},
        DecodeCase{"PictureCharRuns", true, fixtures::PictureCharLine({{'#', 3}, {'-', 1}}), false, "###-"},
        DecodeCase{"PictureRunCountZeroAddsNothing", true, fixtures::PictureCharLine({{'#', 0}, {'-', 2}}), false,
                   "--"},
        DecodeCase{"PictureRunCharBelow32IsBlank", true, fixtures::PictureCharLine({{1, 3}, {31, 1}}), false,
                   Blanks(4)},
        DecodeCase{"PictureRunsIgnoreDictionaryAndControls", true,
                   fixtures::PictureCharLine({{130, 2}, {6, 1}}), true, Code(130) + Code(130) + " "},
        DecodeCase{"PictureRunsCutAt255", true, fixtures::PictureCharLine({{'a', 200}, {'b', 200}}), false,
                   std::string(200, 'a') + std::string(55, 'b')},
        // Escapes as counts: the value shows as the number of characters.
        DecodeCase{"EscapeOneIsNine", true, std::string("\x00" "A\x00\x00" "1", 5), false, std::string(9, 'A')},
        DecodeCase{"EscapeTwoIsTen", true, std::string("\x00" "A\x00\x00" "2", 5), false, std::string(10, 'A')},
        DecodeCase{"EscapeThreeIsThirteen", true, std::string("\x00" "A\x00\x00" "3", 5), false,
                   std::string(13, 'A')},
        DecodeCase{"EscapeFourIsTwentySix", true, std::string("\x00" "A\x00\x00" "4", 5), false,
                   std::string(26, 'A')},
        DecodeCase{"EscapeFiveIsTwentySeven", true, std::string("\x00" "A\x00\x00" "5", 5), false,
                   std::string(27, 'A')},
        DecodeCase{"EscapeUnknownDigitIsZero", true, std::string("\x00" "A\x00\x00" "9" "B\x02", 7), false, "BB"},
        DecodeCase{"ZeroThenNonZeroIsValueZero", true, std::string("\x00\x00\x05", 3), false, Blanks(5)},
        DecodeCase{"CarriageReturnWhereCharacterExpected", true, std::string("\x1b\x1f", 2), false, ""},
        DecodeCase{"CarriageReturnWhereCountExpected", true, std::string("\x1b\x1f" "#\x02\x1f" "x", 6), false,
                   "##"},
        DecodeCase{"EscapeCutByCarriageReturn", true, std::string("\x00" "A\x03" "B\x00\x00", 6), false, "AAA"}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

// The escape strings above hold NUL bytes; check that they reached the
// fixture whole, or the escape cases would test nothing.
TEST(FetchLineFixture, EscapeCaseLinesKeepTheirNulBytes) {
  // The length 5 is needed: without it the constructor stops at the first NUL, and this string
  // starts with one.
  const std::string line("\x00" "A\x00\x00" "3", 5);
  FixtureDocument doc;
  doc.AddLine(line);
  const DocumentBlocks blocks = doc.BuildBlocks();
  // Six bytes: the five of the line and the carriage return that ends it.
  EXPECT_EQ(std::string(blocks.volume1.begin(), blocks.volume1.begin() + 6), line + "\r");
}

TEST(FetchLine, NumbersOutsideTheManuscriptGiveEmptyText) {
  FixtureDocument doc;
  doc.AddLines(3);
  doc.menuScreenLines = {"picture"};
  const Document document = doc.Build();
  LineDecoder decoder(document);
  EXPECT_EQ(decoder.FetchLine(3, false).str(), "Line 3");
  EXPECT_EQ(decoder.FetchLine(4, false).str(), "");  // a menu picture line
  EXPECT_EQ(decoder.FetchLine(0, false).str(), "");
  EXPECT_EQ(decoder.FetchLine(-1, false).str(), "");
  // Above the largest 16-bit number, so the range has to be checked before the number is narrowed.
  EXPECT_EQ(decoder.FetchLine(70000, false).str(), "");
}

TEST(FetchLine, LinesEitherSideOfVolumeSplit) {
  FixtureDocument doc;
  doc.AddLines(5);
  doc.volumeBreakAfter = 3;
  const Document document = doc.Build();
  ASSERT_EQ(document.volumeSplit(), 3);
  EXPECT_EQ(document.lineIndex(4), 0);  // volume 2 begins a line at offset 0
  LineDecoder decoder(document);
  EXPECT_EQ(decoder.FetchLine(3, false).str(), "Line 3");
  EXPECT_EQ(decoder.VolumeOf(3), 1);
  EXPECT_EQ(decoder.FetchLine(4, false).str(), "Line 4");
  EXPECT_EQ(decoder.VolumeOf(4), 2);
  EXPECT_EQ(decoder.FetchLine(5, false).str(), "Line 5");
  // Going back to volume 1 after reading from volume 2 must work, so the volume is chosen anew for
  // each line.
  EXPECT_EQ(decoder.FetchLine(1, false).str(), "Line 1");
  EXPECT_EQ(decoder.VolumeOf(1), 1);
}

TEST(FetchLine, FullVolumeOneMovesOnToVolumeTwo) {
  FixtureDocument doc;
  const std::string prose(99, 'p');  // with its digit and CR, 101 bytes stored
  for (int i = 0; i < 700; ++i) doc.AddLine(prose + std::to_string(i % 10));
  const Document document = doc.Build();
  // 64512 / 101 gives 638 whole lines. They take 64438 bytes, and the 74 left over stay unused
  // because a line is never divided between volumes.
  const int perVolume = static_cast<int>(layout::kVolumeSize / 101);
  ASSERT_EQ(document.volumeSplit(), perVolume);
  LineDecoder decoder(document);
  EXPECT_EQ(decoder.FetchLine(perVolume, false).str(), prose + std::to_string((perVolume - 1) % 10));
  EXPECT_EQ(decoder.VolumeOf(perVolume), 1);
  EXPECT_EQ(decoder.FetchLine(perVolume + 1, false).str(), prose + std::to_string(perVolume % 10));
  EXPECT_EQ(decoder.VolumeOf(perVolume + 1), 2);
  EXPECT_EQ(document.lineIndex(perVolume + 1), 0);
}

TEST(TextShape, TellsLiteralAndPictureLines) {
  FixtureDocument doc;
  // Needed for the first line: a leading byte 1 marks a literal line only in a packed document.
  doc.packed = true;
  doc.AddLine("\x01literal");
  doc.AddLine("plain");
  doc.AddLine(fixtures::PictureAttrLine({{7, 'x', 1}}));
  doc.AddLine(fixtures::PictureCharLine({{'x', 1}}));
  const Document document = doc.Build();
  const LineDecoder decoder(document);
  // Reads the shape from the line's elements without decoding its text.
  const auto shape = [&](int n) { return decoder.TextElements(n).shape(); };
  EXPECT_TRUE(shape(1).literalLine);
  EXPECT_FALSE(shape(1).pictureLine());
  EXPECT_FALSE(shape(2).literalLine);
  EXPECT_TRUE(shape(3).pictureAttrLine);
  EXPECT_FALSE(shape(3).pictureCharLine);
  EXPECT_TRUE(shape(3).pictureLine());
  EXPECT_FALSE(shape(4).pictureAttrLine);
  EXPECT_TRUE(shape(4).pictureCharLine);
  EXPECT_TRUE(shape(4).pictureLine());
}

TEST(VolumeOf, ChoosesByVolumeSplit) {
  FixtureDocument doc;
  doc.AddLines(4);
  doc.volumeBreakAfter = 2;
  const Document document = doc.Build();
  const LineDecoder decoder(document);
  EXPECT_EQ(decoder.VolumeOf(2), 1);
  EXPECT_EQ(decoder.VolumeOf(3), 2);
  const StoredLine line = decoder.Line(3);
  EXPECT_EQ(line.start, 0u);
  EXPECT_EQ(line.bytes.ByteAt(line.start), 'L');
}

TEST(LineDecoder, ByteAtPastTheVolumeReadsAsCarriageReturn) {
  FixtureDocument doc;
  doc.AddLine("x");
  const Document document = doc.Build();
  // The decoder is a temporary and gone after this statement. The bytes are still read from the
  // document's volume, so the document has to outlive them.
  const VolumeBytes bytes = LineDecoder(document).Line(1).bytes;
  EXPECT_EQ(bytes.ByteAt(layout::kVolumeSize), 13);
  // The largest std::size_t, as left by a subtraction that went below 0. Reading it as 13 lets a
  // scan for the end of a line stop instead of running on.
  EXPECT_EQ(bytes.ByteAt(static_cast<std::size_t>(-1)), 13);
  // An escape begins with two zero bytes. At the last offset the second would lie past the volume,
  // where 13 is read, so no escape can start there.
  EXPECT_FALSE(bytes.IsEscape(layout::kVolumeSize - 1));
}

TEST(ByteClasses, MembershipSetsHoldExactlyTheirBytes) {
  // Counts in an int, because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool control = b == 3 || b == 4 || b == 5 || b == 6 || b == 16 || b == 17;
    EXPECT_EQ(line_format::IsAttributeControl(byte), control) << b;
    EXPECT_EQ(line_format::IsDictionaryCode(byte), b >= 127 && b <= 254) << b;
  }
}

TEST(RunChar, BlanksBelow32) {
  EXPECT_EQ(LineDecoder::RunChar(0), ' ');
  EXPECT_EQ(LineDecoder::RunChar(31), ' ');
  EXPECT_EQ(LineDecoder::RunChar(32), ' ');
  EXPECT_EQ(LineDecoder::RunChar('A'), 'A');
  // Bytes above 127 pass unchanged. The cast matches the char result on platforms where char is
  // signed.
  EXPECT_EQ(LineDecoder::RunChar(219), static_cast<char>(219));
}

TEST(TrimTrailingBlanks, RemovesOnlyTrailingBlanks) {
  // Blanks at the front and between the words have to stay; only the three at the end go.
  BoundedString<40> s("  Entry one   ");
  TrimTrailingBlanks(s);
  EXPECT_EQ(s.str(), "  Entry one");
  BoundedString<40> blanks("    ");
  TrimTrailingBlanks(blanks);
  EXPECT_TRUE(blanks.empty());
  // With nothing to remove, the trimming must stop at length 0 and not step below it.
  BoundedString<40> none;
  TrimTrailingBlanks(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace selfdoc
