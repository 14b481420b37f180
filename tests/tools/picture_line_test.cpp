// Picture lines from manuscript to stored bytes and back: every value as
// attribute, character and count next to the values that need an escape,
// read by the viewer's own decoder, dumped and built again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/line_decoder.h"
#include "document/payload.h"
#include "selfdoc/manuscript/picture_line.h"
#include "selfdoc/readback/decompiler.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using testing::BuildText;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (const int v : values) s += static_cast<char>(v);
  return s;
}

// The runs of stored line n as the viewer reads them, and
// whether every run was complete and the walk ended on the carriage return.
struct DecodedRuns {
  bool pictureAttrLine = false;
  bool pictureCharLine = false;
  std::vector<PictureRun> runs;
  // Also turns false when a run on a character line lacks the text colour. It stays true for a
  // line without runs, so callers check the two line flags as well.
  bool allComplete = true;
};

DecodedRuns ReadRuns(const Document& document, int n) {
  constexpr std::uint8_t kTextAttr = 0x07;
  const LineDecoder decoder(document);
  LineElements elements = decoder.TextElements(n, kTextAttr);
  const LineShape& shape = elements.shape();
  DecodedRuns decoded;
  decoded.pictureAttrLine = shape.pictureAttrLine;
  decoded.pictureCharLine = shape.pictureCharLine;
  // An ordinary text line has no runs to walk; it returns with both flags false.
  if (!shape.pictureLine()) return decoded;
  for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
    if (e.kind != ElementKind::kPictureRun) continue;  // the marker
    decoded.allComplete = decoded.allComplete && e.run.complete;
    // Stops before an incomplete run is added, so the list holds complete runs only.
    if (!e.run.complete) break;
    // A character line's runs take the text colour.
    if (shape.pictureCharLine && e.run.attr != kTextAttr) decoded.allComplete = false;
    // A character line stores no attributes. Setting 0 here makes its runs compare equal to the
    // parsed ones, which carry 0 too.
    decoded.runs.push_back({shape.pictureAttrLine ? e.run.attr : std::uint8_t{0}, e.run.character, e.run.count});
  }
  return decoded;
}

std::string StoredBytes(const Document& d, int n) {
  // Lines up to volumeSplit lie in volume 1 and later ones in volume 2; lineIndex gives the offset
  // within that volume.
  const std::uint8_t* volume = d.volume(n <= d.volumeSplit() ? 1 : 2);
  const std::size_t start = d.lineIndex(n);
  // The scan relies on byte 13 standing only at the end of a line, which holds for picture lines
  // because a value of 13 is stored as an escape. The carriage return is not part of the result.
  std::size_t end = start;
  while (volume[end] != 13) ++end;
  return std::string(reinterpret_cast<const char*>(volume) + start, end - start);
}

std::string PictureDirective(const PictureLine& line) {
  std::string text = line.withAttributes ? "@picture" : "@picture-chars";
  // A line without runs is the bare directive, with no blank after it, so that it matches the
  // dumped text exactly.
  if (!line.runs.empty()) text += " " + PictureRunsText(line);
  return text + "\n";
}

std::string ExpectedText(const PictureLine& line) {
  std::string text;
  // A run with count 0 adds nothing here, though it is still stored and must survive the round
  // trip.
  for (const PictureRun& run : line.runs) text.append(run.count, LineDecoder::RunChar(run.ch));
  return text.substr(0, 255);
}

// Lines that put value v in every place of a run, before, after and beside
// neighbour w; every line is at most 255 columns wide.
std::vector<PictureLine> LinesAround(std::uint8_t v, std::uint8_t w) {
  // In the first line v is an attribute before character w, a character before count 0 and a count
  // before attribute w. With v = 9 and w = 0, an escaped value thus meets a zero in each place.
  // The second line ends in v, which puts it right before the carriage return. Character lines
  // carry attribute 0 because they have none to store.
  return {
      {true, {{v, w, 0}, {w, v, 0}, {w, w, v}, {w, w, 0}}},
      {true, {{w, w, 0}, {v, v, v}}},
      {false, {{0, v, 0}, {0, w, v}, {0, w, 0}}},
      {false, {{0, w, 0}, {0, v, v}}},
      // Texts in quotes.
      {true, {{w, v, 1}, {w, w, 1}, {w, v, 1}, {v, w, 1}}},
      {false, {{0, v, 1}, {0, w, 1}}},
  };
}

// The values whose stored form is not the plain byte, the digits an escape
// ends in, and plain values.
constexpr std::uint8_t kNeighbours[] = {0, 1, 9, 10, 13, 26, 27, '0', '1', '5', '6', 255};

// The parameter is the neighbour w; the value v is swept inside the test. With 256 values and six
// lines for each, one neighbour gives a document of 1536 lines.
class EveryValue : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(EveryValue, RoundTripsAsAttributeCharacterAndCount) {
  const std::uint8_t w = GetParam();
  std::vector<PictureLine> lines;
  std::string manuscript = "@body\n";
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
  // end.
  for (int v = 0; v < 256; ++v) {
    for (PictureLine& line : LinesAround(static_cast<std::uint8_t>(v), w)) {
      // The directive has to be written before the line is moved into the list, since the move may
      // leave its runs empty.
      manuscript += PictureDirective(line);
      lines.push_back(std::move(line));
    }
  }
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  // Stops the test on a wrong count, because the loop below takes line i + 1 of the document to be
  // lines[i].
  ASSERT_EQ(d.lineCountWord(), static_cast<int>(lines.size()));

  LineDecoder fetcher(d);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    const std::string stored = StoredBytes(d, n);
    EXPECT_EQ(stored, EncodePictureLine(lines[i])) << "line " << n;
    EXPECT_EQ(stored.find('\r'), std::string::npos) << "line " << n;
    // Comparing with EncodePictureLine shows that the compiler stored what the encoder gives, but
    // not that the encoding is right. Reading the runs back through the viewer's decoder settles
    // that.
    const DecodedRuns decoded = ReadRuns(d, n);
    EXPECT_EQ(decoded.pictureAttrLine, lines[i].withAttributes) << "line " << n;
    EXPECT_EQ(decoded.pictureCharLine, !lines[i].withAttributes) << "line " << n;
    EXPECT_TRUE(decoded.allComplete) << "line " << n;
    EXPECT_EQ(decoded.runs, lines[i].runs) << "line " << n << ": " << PictureDirective(lines[i]);
    EXPECT_EQ(fetcher.FetchLine(n, true).str(), ExpectedText(lines[i])) << "line " << n;
  }

  // Dump gives the manuscript back, and building that gives the same bytes.
  const DecompileResult dumped = Decompile(d);
  ASSERT_TRUE(dumped.manuscript) << dumped.error;
  // An exact comparison works because the directives were written by PictureRunsText, in the
  // canonical spelling.
  EXPECT_EQ(*dumped.manuscript, manuscript);
  const testing::Built again = BuildText(*dumped.manuscript);
  ASSERT_TRUE(again.document) << again.error;
  // Compares the whole payload, so a difference outside the picture lines would show as well.
  EXPECT_EQ(EncodePayload(again.document->blocks()), EncodePayload(d.blocks()));
}

// The neighbour is named by its number, which keeps test names valid and distinct: the value 0
// gives Beside0 and the digit '0' gives Beside48.
INSTANTIATE_TEST_SUITE_P(Neighbours, EveryValue, ::testing::ValuesIn(kNeighbours),
                         [](const auto& param) { return "Beside" + std::to_string(param.param); });

struct StoredCase {
  const char* name;
  std::string directive;  // a manuscript body line
  std::string stored;     // the bytes it is stored as, without the carriage return
};

class StoredForm : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredForm, IsTheEscapedRuns) {
  const StoredCase& c = GetParam();
  const testing::Built built = BuildText("@body\n" + c.directive + "\n");
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(StoredBytes(*built.document, 1), c.stored);
}

// The first byte is 27 for runs with attributes and 0 for characters only. After it, two zeros and
// a digit form an escape: '0' is 0, '1' is 9, '2' is 10, '3' is 13, '4' is 26 and '5' is 27. So
// x10 is stored as 0, 0, '2'. A value 0 is escaped only when the next stored byte is 0, which
// would otherwise look like the start of an escape: 00:Ax0 keeps its zeros plain, while in
// 00:{#0}x0 the first two are escaped and the last, before the carriage return, is not.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredForm,
    ::testing::Values(
        StoredCase{"AttributeRuns", "@picture 1E:█x20 4F:▓x5 07: x10", Bytes({27, 0x1E, 0xDB, 20, 0x4F, 0xB2, 5, 0x07, ' ', 0, 0, '2'})},
        StoredCase{"CharacterRuns", "@picture-chars █x20 ░x10", Bytes({0, 0xDB, 20, 0xB0, 0, 0, '2'})},
        StoredCase{"NoRuns", "@picture", Bytes({27})},
        StoredCase{"NoCharacterRuns", "@picture-chars", Bytes({0})},
        StoredCase{"EscapedValues", "@picture 09:○x10 1A:→x13 1B:←x27",
                   Bytes({27, 0, 0, '1', 0, 0, '1', 0, 0, '2', 0, 0, '4', 0, 0, '4', 0, 0, '3', 0, 0, '5', 0, 0, '5', 0, 0, '5'})},
        // A 0 before a non-zero byte stands for itself, also before the end.
        StoredCase{"ZeroBeforeAByte", "@picture 00:Ax0", Bytes({27, 0, 'A', 0})},
        StoredCase{"ZeroBeforeZero", "@picture 00:{#0}x0", Bytes({27, 0, 0, '0', 0, 0, '0', 0})},
        StoredCase{"ZeroBeforeAnEscape", "@picture 00:○x1", Bytes({27, 0, 0, '0', 0, 0, '1', 1})},
        StoredCase{"ZeroCountBeforeZeroAttribute", "@picture 41:Ax0 00:Bx1", Bytes({27, 0x41, 'A', 0, 0, '0', 0, 'B', 1})},
        StoredCase{"ZeroBeforeADigit", "@picture-chars {#0}x49 {#0}x0", Bytes({0, 0, '1', 0, 0, '0', 0})},
        StoredCase{"Count255", "@picture-chars █x255", Bytes({0, 0xDB, 255})},
        StoredCase{"CharactersInBraces", "@picture-chars {{x1 {#255}x2 {#7}x3", Bytes({0, '{', 1, 255, 2, 7, 3})},
        StoredCase{"TextInQuotes", "@picture 1E:\"Hi x\" 07:█x2",
                   Bytes({27, 0x1E, 'H', 1, 0x1E, 'i', 1, 0x1E, ' ', 1, 0x1E, 'x', 1, 0x07, 0xDB, 2})},
        StoredCase{"CharacterTextInQuotes", "@picture-chars \"{#34}{{{#0}\" {#34}x2",
                   Bytes({0, '"', 1, '{', 1, 0, 1, '"', 2})},
        StoredCase{"TrailingBlanksLeftAlone", "@picture-chars xx1  ", Bytes({0, 'x', 1})},
        StoredCase{"BlankRunsOnACharacterLine", "@picture-chars  x2  x3", Bytes({0, ' ', 2, ' ', 3})}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PictureLines, PackedDocumentsStoreThemAsTheyAre) {
  const std::string manuscript =
      "@packed yes\n@body\nthe text the text the text\n@picture 1E:█x20 07:tx3\n@picture-chars ☺x3\n"
      "the text the text the text\n";
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  // In packed text 0xDB would be taken for a dictionary code, but the leading 27 or 0 sets picture
  // lines apart, so their bytes can stay as they are.
  EXPECT_EQ(StoredBytes(d, 2), Bytes({27, 0x1E, 0xDB, 20, 0x07, 't', 3}));  // no literal marker, no codes
  EXPECT_EQ(StoredBytes(d, 3), Bytes({0, 1, 3}));
  EXPECT_LT(StoredBytes(d, 1).size(), std::string("the text the text the text").size());  // text is packed
  EXPECT_EQ(*Decompile(d).manuscript, manuscript);
}

TEST(PictureLines, TakeTheirPlaceAmongSectionsAndTextLines) {
  const std::string manuscript =
      "@body\n@section First\n@picture 1E:█x4\ntext\n@section Second\n@picture-chars ▒x2\n@@picture is text here\n";
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  EXPECT_EQ(d.sectionStart(1), 1);
  EXPECT_EQ(d.sectionStart(2), 3);
  // A doubled @ at the start of a line stands for one @ of text, so this line is not read as a
  // directive.
  EXPECT_EQ(LineDecoder(d).FetchLine(4, false).str(), "@picture is text here");
  EXPECT_EQ(*Decompile(d).manuscript, manuscript);
}

TEST(PictureLines, APictureLineEndsTheHeader) {
  const testing::Built built = BuildText("@title T\n@picture 1E:█x4\n");
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(built.document->lineCountWord(), 1);
  // The manuscript had no @body; the dump writes one, so here the text differs from the source
  // while the meaning is the same.
  EXPECT_EQ(*Decompile(*built.document).manuscript, "@title T\n@body\n@picture 1E:█x4\n");
}

TEST(PictureLines, ReadingAcceptsOtherSpellingsOfTheSameRuns) {
  // Lower-case hex, the no-break space as its glyph, a count with leading
  // zeros: the same line as the canonical spelling.
  const PictureParse loose = ParsePictureRuns("1e:\xC2\xA0x007", true);
  const PictureParse canonical = ParsePictureRuns("1E:{#255}x7", true);
  ASSERT_TRUE(loose.line && canonical.line) << loose.error << canonical.error;
  EXPECT_EQ(*loose.line, *canonical.line);
  EXPECT_EQ(PictureRunsText(*loose.line), "1E:{#255}x7");

  // Runs of one character each in one colour are written as a text.
  const PictureParse single = ParsePictureRuns("1E:Ox1 1E:Kx1 1F:!x1 1F:!x2", true);
  ASSERT_TRUE(single.line) << single.error;
  // O and K share a colour and have count 1, so they join into one text. The first ! stands alone
  // and the second has count 2, so both keep the plain form.
  EXPECT_EQ(PictureRunsText(*single.line), "1E:\"OK\" 1F:!x1 1F:!x2");
}

TEST(PictureLines, WidthUpTo255Fits) {
  // 200 and 55 columns fill the line exactly; the two runs of count 0 add no width and are
  // accepted after it is full.
  const testing::Built built = BuildText("@body\n@picture-chars █x200 ▓x55 ░x0 ░x0\n");
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(LineDecoder(*built.document).FetchLine(1, false).size(), 255u);
}

TEST(MenuPicture, LinesAreStoredAfterTheManuscript) {
  const std::string manuscript =
      "@packed yes\n@body\n@section One\ntext of one, text of one\n@section Two\ntext of two, text of two\n"
      "@menu-picture\n@picture 1F: x80\n{1}Choose{/1} a section, text of one\n@picture-chars ▓x80\n\n";
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  EXPECT_EQ(d.lineCountWord(), 2);
  EXPECT_NE(d.menuScreenFlag(), 0);
  EXPECT_EQ(d.menuScreenLines(), 4);
  const DecodedRuns first = ReadRuns(d, 3);
  EXPECT_TRUE(first.pictureAttrLine);
  EXPECT_EQ(first.runs, (std::vector<PictureRun>{{0x1F, ' ', 80}}));
  EXPECT_EQ(ReadRuns(d, 5).runs, (std::vector<PictureRun>{{0, 0xB2, 80}}));
  // The literal is split after \x06 because the C of "Choose" is a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(StoredLineText(d, 4), "\x06" "Choose\x05 a section, text of one");
  EXPECT_EQ(StoredLineText(d, 6), "");
  EXPECT_EQ(*Decompile(d).manuscript, manuscript);
}

TEST(MenuPicture, WithoutLinesStillAsksForThePicture) {
  const std::string manuscript = "@body\ntext\n@menu-picture\n";
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  // The flag, not the line count, tells that a menu picture was asked for: here it is set with a
  // count of 0.
  EXPECT_NE(built.document->menuScreenFlag(), 0);
  EXPECT_EQ(built.document->menuScreenLines(), 0);
  EXPECT_EQ(*Decompile(*built.document).manuscript, manuscript);
  const testing::Built none = BuildText("@body\ntext\n");
  ASSERT_TRUE(none.document);
  EXPECT_EQ(none.document->menuScreenFlag(), 0);
}

TEST(MenuPicture, Holds255Lines) {
  std::string manuscript = "@body\ntext\n@menu-picture\n";
  for (int i = 0; i < 255; ++i) manuscript += "@picture-chars ░x80\n";
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  // The full number must come back, neither cut short nor wrapped round to a smaller one.
  EXPECT_EQ(built.document->menuScreenLines(), 255);
}

}  // namespace
}  // namespace selfdoc::authoring
