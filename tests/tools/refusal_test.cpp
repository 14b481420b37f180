// Every manuscript the stored format cannot hold is refused with its source
// line and the reason.

#include <gtest/gtest.h>

#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using testing::BuildText;

// Feeds manuscripts to BuildText() and checks that those breaking a rule give no document and
// exactly the expected message, made of file name, source line and reason. The table pairs one
// manuscript with one message per case, and the Refused fixture runs its single test over all of
// them. Lines() and Sections() make the long inputs that pass a count limit. Three plain tests
// cover the other side: manuscripts exactly at the limits must build, and packing must make room
// for text that is too large without it.
std::string Lines(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text + "\n";
  return out;
}

std::string Sections(int count, bool withEntries) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (withEntries ? "@section Entry\n" : "@section\n") + std::string("text\n");
  return out;
}

// name becomes part of the test's name, so it must be unique in the table and hold only characters
// GoogleTest allows there: letters and digits, no blanks or hyphens.
struct Refusal {
  const char* name;
  std::string manuscript;
  std::string expected;  // the whole first line of the message
};

// Only the TEST_P below uses this fixture. The plain tests further down share the name Refused but
// not the class; the table's tests are registered under Table/Refused, so the two groups stay
// apart.
class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithFileLineAndReason) {
  // The second argument is the file name the messages begin with, so it must agree with the
  // "book.txt:" in the table.
  const testing::Built built = BuildText(GetParam().manuscript, "book.txt");
  EXPECT_FALSE(built.document);
  // The comparison is exact: a change in a message's wording, or in the line it blames, has to be
  // made in the table too.
  EXPECT_EQ(built.error, GetParam().expected);
}

// The longest line that fits; the cases that append one more character reach 256.
const std::string kLine255(255, 'x');
// 45 characters that the packing test repeats, so that the same phrases come back many times in
// the text.
const std::string kPackedProse = "the quick brown fox jumps over the lazy dog, ";

// Source lines count from 1 and include directives. In TooManyMenuPictureLines three lines precede
// the picture, so its 256th line is 259; in TooManyLinesWithMenuPicture, @body, 16800 lines and
// @menu-picture put the first picture line at 16803. Widths are counted after decoding: 32 tabs of
// 8 make 256, and picture runs of 255, 0 and 1 make 256 as well. An empty section is reported at
// its own directive, not where the next one starts. To add a case, keep the manuscript free of
// other errors, since the whole message is compared.
INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        Refusal{"UnknownDirective", "@title T\n@colour 3\n", "book.txt:2: unknown directive @colour"},
        Refusal{"UnknownDirectiveInBody", "@body\ntext\n@sectoin A\n", "book.txt:3: unknown directive @sectoin (did you mean @section?)"},
        Refusal{"PictureBadAttribute", "@body\n@picture 1G:█x5\n",
                "book.txt:2: picture run 1: a run begins with its attribute in two hexadecimal digits and a colon, as in 1E:█x20"},
        Refusal{"PictureAttributeWithoutColon", "@body\ntext\n@picture 1E:█x5 0x1E:█x5\n",
                "book.txt:3: picture run 2: a run begins with its attribute in two hexadecimal digits and a colon, as in 1E:█x20"},
        Refusal{"PictureTwoBlanks", "@body\n@picture 1E:█x5  07:█x5\n", "book.txt:2: picture run 2: runs are separated by one blank"},
        Refusal{"PictureNoSeparator", "@body\n@picture-chars █x5▓x5\n",
                "book.txt:2: picture run 1: the count must be a number from 0 to 255, not \"5▓x5\""},
        Refusal{"PictureCountTooBig", "@body\n@picture-chars █x256\n",
                "book.txt:2: picture run 1: the count must be a number from 0 to 255, not \"256\""},
        Refusal{"PictureCountMissing", "@body\n@picture-chars █x\n",
                "book.txt:2: picture run 1: the count must be a number from 0 to 255, not \"\""},
        Refusal{"PictureCountNegative", "@body\n@picture-chars █x-1\n",
                "book.txt:2: picture run 1: the count must be a number from 0 to 255, not \"-1\""},
        Refusal{"PictureNoX", "@body\n@picture-chars █5\n",
                "book.txt:2: picture run 1: the character is followed by \"x\" and the count, as in █x20"},
        Refusal{"PictureNoCharacter", "@body\n@picture 1E:\n", "book.txt:2: picture run 1: the character is missing, as in 1E:█x20"},
        Refusal{"PictureUnknownGlyph", "@body\n@picture-chars ▓x1 ’x3\n",
                "book.txt:2: picture run 2: character ’ (U+2019) is not in code page 437"},
        Refusal{"PictureControlCharacter", "@body\n@picture-chars \tx3\n",
                "book.txt:2: picture run 1: control character U+0009 in the manuscript; write the character as its code page 437 glyph or as {#N}"},
        Refusal{"PictureMalformedUtf8", "@body\n@picture-chars \xFFx3\n", "book.txt:2: picture run 1: malformed UTF-8 (byte 255)"},
        Refusal{"PictureBraceNumberTooBig", "@body\n@picture-chars {#256}x1\n",
                "book.txt:2: picture run 1: a character in braces is {#N} with N from 0 to 255 (write {{ for a brace)"},
        Refusal{"PictureBraceNotANumber", "@body\n@picture-chars {1}x1\n",
                "book.txt:2: picture run 1: a character in braces is {#N} with N from 0 to 255 (write {{ for a brace)"},
        Refusal{"PictureQuoteNotClosed", "@body\n@picture 1E:\"Hello 07:█x2\n",
                "book.txt:2: picture run 1: the text in quotes has no closing quote (write {#34} for a quote)"},
        Refusal{"PictureQuoteEmpty", "@body\n@picture-chars █x2 \"\"\n", "book.txt:2: picture run 2: the text in quotes is empty"},
        Refusal{"PictureQuoteBadCharacter", "@body\n@picture-chars \"a’b\"\n",
                "book.txt:2: picture run 1: character ’ (U+2019) is not in code page 437"},
        Refusal{"PictureTooWide", "@body\n@picture-chars █x255 ▓x0 █x1\n",
                "book.txt:2: the picture line is 256 columns wide; at most 255 fit"},
        Refusal{"MenuPictureTwice", "@body\ntext\n@menu-picture\n@menu-picture\n",
                "book.txt:4: @menu-picture is given twice (first on line 3)"},
        Refusal{"MenuPictureArgument", "@body\ntext\n@menu-picture now\n",
                "book.txt:3: @menu-picture takes no argument; the picture's lines follow it"},
        Refusal{"SectionInMenuPicture", "@body\ntext\n@menu-picture\n@section A\n",
                "book.txt:4: @section cannot stand in the menu picture, which runs from @menu-picture to the end of the file"},
        Refusal{"TooManyMenuPictureLines", "@body\ntext\n@menu-picture\n" + Lines(256, "@picture-chars ░x80"),
                "book.txt:259: more than 255 menu picture lines"},
        Refusal{"TooManyLinesWithMenuPicture", "@body\n" + Lines(16800, "x") + "@menu-picture\n@picture-chars\n",
                "book.txt:16803: more than 16800 lines, the menu picture's included"},
        Refusal{"MenuPictureLineTooLong", "@body\ntext\n@menu-picture\n" + kLine255 + "y\n",
                "book.txt:4: the line is 256 characters long once decoded (a tab counts 8); at most 255 fit"},
        Refusal{"SettingInBody", "@body\ntext\n@title Late\n",
                "book.txt:3: @title is a setting; settings belong in the header, before the first text line"},
        Refusal{"SettingTwice", "@title A\n@title B\n", "book.txt:2: @title is given twice (first on line 1)"},
        Refusal{"NotCodePage437", "@body\nok\nDon’t\n", "book.txt:3: character ’ (U+2019) is not in code page 437"},
        Refusal{"ControlGlyph", "@body\nA ♥ heart\n",
                "book.txt:2: ♥ (U+2665) is code 3, an attribute control byte; it cannot stand as a character"},
        Refusal{"TabGlyph", "@body\n○\n", "book.txt:2: ○ (U+25CB) is code 9, the tab; write a tab character for a tab"},
        Refusal{"FormFeedGlyph", "@body\n♀\n",
                "book.txt:2: ♀ (U+2640) is code 12, the form feed, which the viewer shows as a blank; write {#12} for it"},
        Refusal{"MalformedUtf8", "@body\nbad \xFF byte\n", "book.txt:2: malformed UTF-8 (byte 255)"},
        Refusal{"RawControl", "@body\nbell \x07 here\n",
                "book.txt:2: control character U+0007 in the manuscript; write characters as their code page 437 glyphs"},
        Refusal{"UnknownMarkup", "@body\nx {4} y\n", "book.txt:2: unknown markup {4} (write {{ for a brace)"},
        Refusal{"OpenBrace", "@body\nx { y\n", "book.txt:2: markup \"{\" without its \"}\" (write {{ for a brace)"},
        Refusal{"MarkupInTitle", "@title {1}T{/1}\n", "book.txt:1: emphasis markup {1} works only in text lines"},
        Refusal{"PictureStart", "@body\n← arrow\n",
                "book.txt:2: a text line cannot begin with code 27: the viewer would read it as a picture line"},
        Refusal{"BadNumber", "@colour-scheme 19\n",
                "book.txt:1: the colour scheme must be a number from 0 to 18, not \"19\""},
        Refusal{"BadOutput", "@output everything\n", "book.txt:1: @output takes none, print, file or marked N"},
        Refusal{"OwnColoursCount", "@own-colours 1 2 3\n", "book.txt:1: @own-colours takes 5 colour attributes"},
        Refusal{"PageBreakTwoChars", "@page-break ~~\n", "book.txt:1: @page-break takes one character"},
        Refusal{"TitleTooLong", "@title " + std::string(31, 'T') + "\n",
                "book.txt:1: the title is 31 characters long; at most 30 fit"},
        Refusal{"BannerTooLong", "@banner " + std::string(41, 'B') + "\n",
                "book.txt:1: the banner line is 41 characters long; at most 40 fit"},
        Refusal{"TooManyBanners", Lines(4, "@banner B"), "book.txt:4: more than 3 banner lines"},
        Refusal{"InfoTooLong", "@info " + std::string(59, 'I') + "\n",
                "book.txt:1: the information line is 59 characters long; at most 58 fit"},
        Refusal{"TooManyInfoLines", Lines(11, "@info I"), "book.txt:11: more than 10 information lines"},
        Refusal{"MenuEntryTooLong", "@section " + std::string(41, 'M') + "\ntext\n",
                "book.txt:1: the menu entry is 41 characters long; at most 40 fit"},
        Refusal{"TooManyMenuEntries", Sections(57, true), "book.txt:113: more than 56 menu entries"},
        Refusal{"TooManySections", Sections(141, false), "book.txt:281: more than 140 sections"},
        Refusal{"EmptySection", "@section A\n@section B\ntext\n", "book.txt:1: the section has no text lines"},
        Refusal{"SectionAtEnd", "@section A\ntext\n@section B\n", "book.txt:3: the section has no text lines"},
        Refusal{"EntryAfterPlainSection", "@section\ntext\n@section B\ntext\n",
                "book.txt:3: a section with a menu entry after one without: menu entry i leads to section i"},
        Refusal{"TooManyLines", "@body\n" + Lines(16801, "x"), "book.txt:16802: more than 16800 lines"},
        Refusal{"LineTooLong", "@body\n" + kLine255 + "\n" + kLine255 + "y\n",
                "book.txt:3: the line is 256 characters long once decoded (a tab counts 8); at most 255 fit"},
        Refusal{"TabsMakeLineTooLong", "@body\n" + std::string(32, '\t') + "\n",
                "book.txt:2: the line is 256 characters long once decoded (a tab counts 8); at most 255 fit"},
        // 130 bytes a line with its carriage return: 496 lines fill a volume,
        // so line 993 (source line 994) is the first that fits in neither.
        Refusal{"VolumeOverflow", "@body\n" + Lines(1000, std::string(129, 'v')),
                "book.txt:994: the text does not fit in the two text volumes of 64512 bytes each"}),
    [](const auto& param) { return std::string(param.param.name); });

// The counterpart of the table: the largest values allowed, all in one manuscript, so that a limit
// set one too low shows up here.
TEST(Refused, NothingAtTheLimitsIsRefused) {
  // Title of 30, three banner lines of 40, ten information lines of 58 and a text line of 255. The
  // last line is full only once decoded: 31 tabs count 248, and seven digits bring it to 255.
  std::string text = "@title " + std::string(30, 'T') + "\n" + Lines(3, "@banner " + std::string(40, 'B')) +
                     Lines(10, "@info " + std::string(58, 'I')) + "@body\n" + kLine255 + "\n" +
                     std::string(31, '\t') + "1234567\n";
  // The sections with entries must come first, because an entry after a plain section is refused.
  for (int i = 0; i < 56; ++i) text += "@section " + std::string(40, 'M') + "\ntext\n";
  // 56 sections with entries and 84 without make the 140 allowed.
  for (int i = 0; i < 84; ++i) text += "@section\ntext\n";
  const testing::Built built = BuildText(text);
  // ASSERT, not EXPECT: the checks below use the document and cannot go on without it.
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(built.document->sectionCount(), 140);
  EXPECT_EQ(built.document->menuEntryCount(), 56);
}

// One line more is the table's TooManyLines case. The lines are short on purpose: with its
// carriage return each takes 2 bytes, 33600 in all, well within one volume of 64512, so only the
// line count is put to the test.
TEST(Refused, SixteenThousandEightHundredLinesFit) {
  const testing::Built built = BuildText("@body\n" + Lines(16800, "x"));
  ASSERT_TRUE(built.document) << built.error;
  EXPECT_EQ(built.document->lineCountWord(), 16800);
}

// Shows that the volume limit applies to the text as stored, after packing, and not to its length
// in the manuscript.
TEST(Refused, PackingLetsTextFitThatDoesNotFitUnpacked) {
  std::string prose;
  for (int i = 0; i < 4; ++i) prose += kPackedProse;
  // Four phrases make 180 characters, cut to 170. With the carriage return a line takes 171 bytes,
  // so a volume holds 377 of them and two hold 754, fewer than the 800 here. In bytes that is
  // 136800 against 129024, so packing has to save about 6 percent.
  const std::string body = Lines(800, prose.substr(0, 170));
  // This must fail first; if the text fitted unpacked, the packed build would prove nothing.
  EXPECT_FALSE(BuildText("@body\n" + body).document);
  const testing::Built packed = BuildText("@packed yes\n@body\n" + body);
  EXPECT_TRUE(packed.document) << packed.error;
}

}  // namespace
}  // namespace selfdoc::authoring
