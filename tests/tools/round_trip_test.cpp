// build then dump gives the manuscript back; build then FetchLine gives the
// text the manuscript means.

#include <gtest/gtest.h>

#include "document/line_decoder.h"
#include "document/payload.h"
#include "selfdoc/readback/decompiler.h"
#include "support/image_builder.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using testing::BuildText;
using testing::EveryFeatureManuscript;

class RoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(RoundTrip, DumpGivesTheManuscriptBackByteForByte) {
  const std::string manuscript = EveryFeatureManuscript(GetParam());
  const testing::Built built = BuildText(manuscript);
  ASSERT_TRUE(built.document) << built.error;
  // Through the payload as well, as `selfdoc dump` reads it.
  const LoadResult loaded = LoadPayload(EncodePayload(built.document->blocks()));
  ASSERT_TRUE(loaded.document) << loaded.error;
  const DecompileResult dumped = Decompile(*loaded.document);
  ASSERT_TRUE(dumped.manuscript) << dumped.error;
  EXPECT_EQ(*dumped.manuscript, manuscript);
}

TEST_P(RoundTrip, SettingsReachTheirFields) {
  const testing::Built built = BuildText(EveryFeatureManuscript(GetParam()));
  ASSERT_TRUE(built.document) << built.error;
  // The numbers below mirror the settings written in EveryFeatureManuscript; a change to that text
  // has to be carried over here and to the line tables of the tests that follow.
  const Document& d = *built.document;
  EXPECT_EQ(d.title(), "The {braced} guide \x01");
  EXPECT_EQ(d.colourScheme(), 1);
  EXPECT_EQ(d.ownTextAttr(), 0x1F);
  EXPECT_EQ(d.ownEmphasisAttr1(), 0x1E);
  EXPECT_EQ(d.ownEmphasisAttr2(), 0x1A);
  EXPECT_EQ(d.ownEmphasisAttr3(), 0x1C);
  EXPECT_EQ(d.ownStatusAttr(), 0x70);
  EXPECT_EQ(d.leftMargin(), 2);
  EXPECT_EQ(d.outputPermission(), OutputPermission::kMarked);
  EXPECT_EQ(d.maxMarkedLines(), 15);
  EXPECT_EQ(d.menuStyle(), 14);
  EXPECT_EQ(d.customMenuAttr(), 0x4F);
  EXPECT_EQ(d.customMenuHighlightAttr(), 0x2E);
  ASSERT_EQ(d.titleLineCount(), 3);
  EXPECT_EQ(d.titleLine(1), "\xB0\xB1\xB2 Banner one \xB2\xB1\xB0");
  ASSERT_EQ(d.infoLineCount(), 3);
  EXPECT_EQ(d.infoLine(2), "");
  EXPECT_EQ(d.infoLine(3), "Line three, \xAB and \xAC");
  EXPECT_EQ(d.hiddenChar(), 0xAA);
  // packed() is compared only as zero or not zero, so the test does not fix which nonzero value
  // marks a packed document.
  EXPECT_EQ(d.packed() != 0, GetParam());
  ASSERT_EQ(d.sectionCount(), 4);
  ASSERT_EQ(d.menuEntryCount(), 3);
  EXPECT_EQ(d.menuEntry(2), "Boxes \xC9\xCD\xBB");
  EXPECT_EQ(d.sectionStart(1), 3);
  EXPECT_EQ(d.sectionStart(2), 7);
  EXPECT_EQ(d.sectionStart(3), 12);
  EXPECT_EQ(d.sectionStart(4), 15);
  EXPECT_EQ(d.lineCountWord(), 15);
}

struct FetchCase {
  int line;
  bool keepControls;
  std::string text;
};

TEST_P(RoundTrip, FetchLineGivesTheText) {
  const testing::Built built = BuildText(EveryFeatureManuscript(GetParam()));
  ASSERT_TRUE(built.document) << built.error;
  LineDecoder decoder(*built.document);
  const FetchCase cases[] = {
      {1, false, "A line before the first section."},
      {2, false, ""},
      {3, false, "Plain first, second and third emphasis."},
      {3, true, "Plain \x06" "first\x05, \x10second\x11 and \x03third\x04 emphasis."},
      {4, false, "        A tab at the start, and one        here."},
      {5, false, "Glyphs of control bytes: \x02 \x07 \x08 \x0A \x0B \x0E \x0F \x12 \x13 \x14 \x15 \x16 \x17 \x18 \x19 \x1A \x1B \x1C \x1D \x1E \x1F \x7F"},
      {6, false, std::string("\x01 begins this line, { is a brace, a ") + '\0' + " null and a \x0C form feed."},
      {7, false, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB the box the box"},
      {9, false, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC \xE0 \xE1 \xE2 \xE3 \xE4 \xE5 \xE6 \xF7 \xF8 \xF9 \xFA \xFB \xFC \xFD \xFE \xFF" "end"},
      {10, false, "Trailing blanks stay.   "},
      {11, false, "A page\xAA" "break stays in the text."},
      {12, false, "-C-This line is for the screen only, the screen only."},
      {13, false, "[X-P:ls -l]List the directory, the directory."},
      {14, false, "@ begins this line with an at sign."},
      {15, true, "A section without a menu entry, and \x06" "emphasis\x05 at the end."},
      {16, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decoder.FetchLine(c.line, c.keepControls).str(), c.text) << "line " << c.line;
  }
}

TEST_P(RoundTrip, PrefixesTheViewerMatchesStayAsStoredBytes) {
  const testing::Built built = BuildText(EveryFeatureManuscript(GetParam()));
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  // Reads a line's bytes without decoding them. Lines up to volumeSplit() lie in volume 1 and
  // later ones in volume 2, and lineIndex gives the offset within that volume. Twelve bytes are
  // enough for the longer prefix, which has 11.
  const auto stored = [&](int n) {
    const std::uint8_t* volume = d.volume(n <= d.volumeSplit() ? 1 : 2);
    return std::string(reinterpret_cast<const char*>(volume) + d.lineIndex(n), 12);
  };
  // This runs for the packed document too, so packing must leave these prefixes as they are.
  EXPECT_EQ(stored(12).substr(0, 3), "-C-");
  EXPECT_EQ(stored(13).substr(0, 11), "[X-P:ls -l]");
}

// The names replace the default /0 and /1 in the test output. The instantiated suite is called
// PackedAndNot/RoundTrip, which keeps it apart from the plain TEST(RoundTrip, ...) cases below.
INSTANTIATE_TEST_SUITE_P(PackedAndNot, RoundTrip, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Packed" : "Unpacked"; });

TEST(RoundTrip, PackedLinesWithHighCharactersAreLiteralLines) {
  const testing::Built built = BuildText(EveryFeatureManuscript(true));
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  // Picks volume and offset as the lambda stored does above. In a packed document a first byte of
  // 1 marks a line kept literally.
  const auto firstByte = [&](int n) { return d.volume(n <= d.volumeSplit() ? 1 : 2)[d.lineIndex(n)]; };
  EXPECT_EQ(firstByte(7), 1);   // box drawing characters
  EXPECT_EQ(firstByte(5), 1);   // ⌂ is byte 127
  EXPECT_EQ(firstByte(6), 1);   // begins with byte 1 itself
  EXPECT_NE(firstByte(1), 1);   // plain prose is packed, not a literal line
}

TEST(RoundTrip, PackingMakesTheTextSmaller) {
  const testing::Built packed = BuildText(EveryFeatureManuscript(true));
  const testing::Built plain = BuildText(EveryFeatureManuscript(false));
  ASSERT_TRUE(packed.document && plain.document);
  // Only the first volume is compared, so this tells something only while the manuscript does not
  // fill it in both forms.
  EXPECT_LT(packed.document->blocks().volume1Used, plain.document->blocks().volume1Used);
}

TEST(RoundTrip, ManuscriptWithoutBodyLineOrSettingsStartsAtItsFirstLine) {
  // Without @body the first line that is not a setting starts the body, a
  // blank one included; dump then writes the canonical form with @body.
  const testing::Built built = BuildText("@title T\n\nText\n");
  ASSERT_TRUE(built.document) << built.error;
  // The blank line and "Text" make two lines. In the second manuscript @body comes after the blank
  // line, which then belongs to the settings and leaves one line.
  EXPECT_EQ(built.document->lineCountWord(), 2);
  EXPECT_EQ(*Decompile(*built.document).manuscript, "@title T\n@body\n\nText\n");
  const testing::Built withBody = BuildText("@title T\n\n@body\nText\n");
  ASSERT_TRUE(withBody.document) << withBody.error;
  EXPECT_EQ(withBody.document->lineCountWord(), 1);
}

TEST(RoundTrip, CarriageReturnLineEndsReadLikeLineFeeds) {
  const testing::Built built = BuildText("@title T\r\n@body\r\nOne\r\nTwo\r\n");
  ASSERT_TRUE(built.document) << built.error;
  // The dump writes bare line feeds, so a manuscript with carriage returns comes back in the
  // canonical form and not byte for byte.
  EXPECT_EQ(*Decompile(*built.document).manuscript, "@title T\n@body\nOne\nTwo\n");
}

// The constructs EveryFeatureManuscript leaves out: pictures of both kinds
// (with values that are stored as escapes), the menu picture, menu entries
// without a section, any byte in a setting, the marked block of 0.
const std::string kEveryConstruct =
    "@title ♥ ○ ♪ {#0} {{\n"
    "@output marked 0\n"
    "@banner ◄►\n"
    "@page-break ♥\n"
    "@packed yes\n"
    "@body\n"
    "@section One\n"
    "{1}Text{/1}, a {#12} and a ↕.\n"
    "@picture 1E:█x10 1F:\"Hi {#34}\" 00:{#0}x0 1B:○x9 0D:♪x13 1A:→x26 4F:←x27\n"
    "@picture-chars ░x3 {#0}x2 ♪x1 {{x4 {#255}x1\n"
    "@picture\n"
    "@section Two\n"
    "the end\n"
    "@menu-entry Leads nowhere\n"
    "@menu-entry {#0}\n"
    "@menu-picture\n"
    "@picture 1F: x80\n"
    "Choose {2}a section{/2}\n";

TEST(RoundTrip, EveryConstructComesBackByteForByte) {
  const testing::Built built = BuildText(kEveryConstruct);
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  // Each symbol becomes its one-byte code: ♥ is 3, ○ is 9 and ♪ is 13. {#0} gives a null byte and
  // {{ a single brace.
  EXPECT_EQ(d.title(), std::string("\x03 \x09 \x0D ") + '\0' + " {");
  EXPECT_EQ(d.outputPermission(), OutputPermission::kMarked);
  // A marked block of 0 lines keeps the permission kMarked; it is not turned into another
  // permission.
  EXPECT_EQ(d.maxMarkedLines(), 0);
  EXPECT_EQ(d.hiddenChar(), 3);
  // Two entries come from the sections and two from the @menu-entry lines, which lead to no
  // section.
  EXPECT_EQ(d.menuEntryCount(), 4);
  EXPECT_EQ(d.sectionCount(), 2);
  // The picture line and the "Choose" line after @menu-picture belong to the menu screen, not to
  // the second section.
  EXPECT_EQ(d.menuScreenLines(), 2);
  const DecompileResult dumped = Decompile(d);
  ASSERT_TRUE(dumped.manuscript) << dumped.error;
  EXPECT_EQ(*dumped.manuscript, kEveryConstruct);
  EXPECT_TRUE(dumped.notes.empty());
}

TEST(RoundTrip, LinesLongerThanTheViewerShowsAreCutWithANote) {
  fixtures::FixtureDocument doc;
  // A tab decodes to eight spaces whatever its column: 250 + 8 + 1 = 259.
  doc.AddLine(std::string(250, 'a') + "\t" + "b");  // 259 characters once decoded
  doc.AddLine(fixtures::PictureCharLine({{'#', 200}, {'=', 100}}));
  const Document original = doc.Build();
  const DecompileResult dumped = Decompile(original);
  ASSERT_TRUE(dumped.manuscript) << dumped.error;
  // An assert, because the next two checks index the notes. There is one note for each line cut,
  // in line order.
  ASSERT_EQ(dumped.notes.size(), 2u);
  EXPECT_EQ(dumped.notes[0], "line 1 is 259 characters long once decoded; the manuscript keeps the 255 that the viewer shows");
  EXPECT_EQ(dumped.notes[1], "line 2 is a picture line 300 columns wide; the manuscript keeps the 255 that the viewer shows");
  const testing::Built rebuilt = BuildText(*dumped.manuscript);
  ASSERT_TRUE(rebuilt.document) << rebuilt.error;
  // The tab would fill columns 251 to 258 and so crosses the limit of 255. It is dropped whole,
  // not cut into spaces, and the rebuilt line ends after the 250 letters.
  EXPECT_EQ(*StoredLineText(*rebuilt.document, 1), std::string(250, 'a'));
  std::string error;
  // The runs of 200 and 100 add up to 300 columns, and the rebuilt picture keeps 255 of them.
  EXPECT_EQ(PictureWidth(*StoredPictureLine(*rebuilt.document, 2, error)), 255u);
}

}  // namespace
}  // namespace selfdoc::authoring
