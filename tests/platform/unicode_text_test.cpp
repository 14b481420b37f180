// The Unicode tables the screen's cells stand on: UTF-8 read with U+FFFD for
// bad bytes, the cells each character takes, grapheme clusters, cutting by
// cells, simple case folding and code page 437 both ways.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/unicode/case_fold.h"
#include "platform/unicode/cp437_text.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {
namespace {

// One row of the decoding table. codePoints holds one kReplacementCharacter for each bad run, not
// for each bad byte, and the test also derives from it whether text counts as valid.
struct DecodeCase {
  const char* name;
  std::string text;
  std::vector<char32_t> codePoints;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// raw bytes, which in several rows are not valid UTF-8.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

// Walks the text as a caller would, moving on by the length each decode reports. For "a\x80z" the
// reads are at 0, 1 and 2, and the middle one gives the replacement.
TEST_P(DecodeUtf8Test, GivesTheCodePointsAndOneReplacementForEachBadRun) {
  const DecodeCase& c = GetParam();
  std::vector<char32_t> read;
  for (std::size_t at = 0; at < c.text.size();) {
    const DecodedCodePoint decoded = DecodeUtf8At(c.text, at);
    // A length of 0 would leave the offset where it is and loop forever, so this is an ASSERT that
    // leaves the test rather than an EXPECT.
    ASSERT_GE(decoded.length, 1u);
    read.push_back(decoded.ch);
    at += decoded.length;
  }
  EXPECT_EQ(read, c.codePoints);
  // Validity is read off the expected list: a row is bad exactly when it expects a replacement. A
  // row with a properly encoded U+FFFD would therefore be taken for invalid text, and needs a test
  // of its own.
  const bool valid = std::find(c.codePoints.begin(), c.codePoints.end(), kReplacementCharacter) == c.codePoints.end();
  EXPECT_EQ(IsValidUtf8(c.text), valid);
  // The repaired text is valid and reads the same.
  EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.text)));
}

// A bad run ends where the next readable character starts: E6 B8 is one replacement and the z
// after it survives. The surrogate's three bytes and the four past U+10FFFF are one replacement
// each as well.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeUtf8Test,
    ::testing::Values(DecodeCase{"ascii", "ab", {U'a', U'b'}},
                      DecodeCase{"two three and four bytes", "\xC3\xA9\xE6\xB8\xAC\xF0\x9F\x8F\x81", {0xE9, 0x6E2C, 0x1F3C1}},
                      DecodeCase{"a stray continuation", "a\x80z", {U'a', kReplacementCharacter, U'z'}},
                      DecodeCase{"a sequence cut by the next character", "\xE6\xB8z", {kReplacementCharacter, U'z'}},
                      DecodeCase{"a sequence cut by the end", "a\xF0\x9F", {U'a', kReplacementCharacter}},
                      DecodeCase{"a byte no sequence begins with", "\xFFx", {kReplacementCharacter, U'x'}},
                      DecodeCase{"an overlong slash", "\xC0\xAF!", {kReplacementCharacter, U'!'}},
                      DecodeCase{"a surrogate", "\xED\xA0\x80.", {kReplacementCharacter, U'.'}},
                      DecodeCase{"past U+10FFFF", "\xF4\x90\x80\x80", {kReplacementCharacter}}));

struct WidthCase {
  char32_t c;
  int width;
};

// Widths are in terminal columns and for single code points; what a character takes once joined to
// others is tested with the clusters below.
TEST(CodePointWidth, WideNarrowAndZero) {
  const WidthCase cases[] = {
      {U'a', 1},       {0xE9, 1},    {0x2500, 1},  {0x05D0, 1},  // Hebrew alef
      {0x6E2C, 2},     {0xFF01, 2},  {0xAC00, 2},  {0x1F3C1, 2},  // CJK, fullwidth, Hangul, emoji
      {0x0301, 0},     {0x094D, 0},  {0x0E31, 0},  {0xFE0F, 0},  // marks and a variation selector
      {0x093F, 1},     {0x0940, 1},                               // spacing vowel signs: a column each, as terminals give
      {0x01, 1},                                                  // a control, shown as a picture
  };
  // The cast makes the message show a hexadecimal number; C++20 deletes operator<< for char32_t on
  // a narrow stream.
  for (const WidthCase& c : cases) EXPECT_EQ(CodePointWidth(c.c), c.width) << std::hex << static_cast<int>(c.c);
}

TEST(IsIgnorable, BidiControlsAndZeroWidthCharactersAreNeverShown) {
  for (const char32_t c : {U'\u200B', U'\u200E', U'\u200F', U'\u202A', U'\u202E', U'\u2066', U'\u2069', U'\uFEFF',
                           U'\u00AD', U'\u2060', U'\u061C'}) {
    EXPECT_TRUE(IsIgnorable(c)) << std::hex << static_cast<int>(c);
  }
  // Taking no column is not the same as being ignorable: U+0301 has width 0 in the table above,
  // yet it must be shown with its letter.
  for (const char32_t c : {U'a', U' ', char32_t{0x0301}, char32_t{0x6E2C}, char32_t{0x05D0}}) {
    EXPECT_FALSE(IsIgnorable(c)) << std::hex << static_cast<int>(c);
  }
}

// clusters and widths run in parallel, one entry each per cluster, and the clusters of a row put
// together give its whole text.
struct ClusterCase {
  const char* name;
  std::string text;
  std::vector<std::string> clusters;
  std::vector<int> widths;
};

void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

class ClusterReaderTest : public ::testing::TestWithParam<ClusterCase> {};

// Checks the splits, the width of each cluster and, by the running total, that TextWidth agrees
// with the reader. Widths belong to clusters, not to code points: the ZWJ family has three wide
// emoji but counts 2, not 6.
TEST_P(ClusterReaderTest, SplitsIntoClustersAndTheirCells) {
  const ClusterCase& c = GetParam();
  ClusterReader reader(c.text);
  TextCluster cluster;
  std::vector<std::string> clusters;
  std::vector<int> widths;
  int total = 0;
  while (reader.Next(cluster)) {
    // begin and end are byte offsets into the text, with end just past the cluster.
    clusters.push_back(c.text.substr(cluster.begin, cluster.end - cluster.begin));
    widths.push_back(cluster.width);
    total += cluster.width;
  }
  EXPECT_EQ(clusters, c.clusters);
  EXPECT_EQ(widths, c.widths);
  EXPECT_EQ(TextWidth(c.text), total);
}

// A mark with no base still takes a cell, though its code point alone has width 0, and a control
// character does not serve as a base. Some literals are split, as in "\xBF" "a", because a hex
// escape swallows every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Table, ClusterReaderTest,
    ::testing::Values(
        ClusterCase{"ascii", "ab", {"a", "b"}, {1, 1}},
        ClusterCase{"CJK", "\xE6\xB8\xAC\xE8\xA9\xA6", {"\xE6\xB8\xAC", "\xE8\xA9\xA6"}, {2, 2}},
        ClusterCase{"a combining accent joins its letter", "e\xCC\x81x", {"e\xCC\x81", "x"}, {1, 1}},
        ClusterCase{"a ZWJ family is one wide character",
                    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                    {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
                    {2}},
        ClusterCase{"a flag is two regional indicators", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7!",
                    {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "!"}, {2, 1}},
        ClusterCase{"a skin tone joins its emoji", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}, {2}},
        ClusterCase{"VS16 joins its base", "\xE2\x9D\xA4\xEF\xB8\x8F", {"\xE2\x9D\xA4\xEF\xB8\x8F"}, {1}},
        ClusterCase{"Devanagari: virama and vowel signs join", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
                    {"\xE0\xA4\xA8", "\xE0\xA4\xAE", "\xE0\xA4\xB8\xE0\xA5\x8D", "\xE0\xA4\xA4\xE0\xA5\x87"}, {1, 1, 1, 1}},
        ClusterCase{"Devanagari: a spacing vowel sign joins and takes its own column", "\xE0\xA4\x95\xE0\xA4\xBF" "a",
                    {"\xE0\xA4\x95\xE0\xA4\xBF", "a"}, {2, 1}},
        ClusterCase{"Thai: a vowel above joins", "\xE0\xB8\x81\xE0\xB8\xB1\xE0\xB8\x9A", {"\xE0\xB8\x81\xE0\xB8\xB1", "\xE0\xB8\x9A"}, {1, 1}},
        ClusterCase{"Hebrew with points", "\xD7\xA9\xD6\xB8\xD7\x9C", {"\xD7\xA9\xD6\xB8", "\xD7\x9C"}, {1, 1}},
        ClusterCase{"a bidi control takes no cell", "a\xE2\x80\x8F" "b", {"a", "\xE2\x80\x8F", "b"}, {1, 0, 1}},
        ClusterCase{"a zero-width space after a mark", "e\xCC\x81\xE2\x80\x8B", {"e\xCC\x81", "\xE2\x80\x8B"}, {1, 0}},
        ClusterCase{"a lone bidi control", "\xE2\x80\xAE", {"\xE2\x80\xAE"}, {0}},
        ClusterCase{"a mark with no base stands alone", "\xCC\x81", {"\xCC\x81"}, {1}},
        ClusterCase{"a control character stands alone", "\x01\xCC\x81", {"\x01", "\xCC\x81"}, {1, 1}},
        ClusterCase{"a bad byte is one cell", "a\xFF" "b", {"a", "\xFF", "b"}, {1, 1, 1}}));

// cells is the most that may be used, so kept can be narrower than that.
struct CutCase {
  std::string text;
  int cells;
  std::string kept;
};

// Cutting drops a whole cluster when it does not fit. In "x" + family + "y" the x takes 1 cell and
// the family 2, so a limit of 2 keeps only the x and a limit of 3 keeps both.
TEST(CutToCells, NeverInsideACluster) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";
  const CutCase cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"abc", 0, ""},
      {"\xE6\xB8\xAC\xE8\xA9\xA6x", 3, "\xE6\xB8\xAC"},  // the second wide character would be cut in half
      {"\xE6\xB8\xAC\xE8\xA9\xA6x", 4, "\xE6\xB8\xAC\xE8\xA9\xA6"},
      {"e\xCC\x81" "e\xCC\x81", 1, "e\xCC\x81"},  // the accent goes with its letter
      {"x" + family + "y", 2, "x"},
      {"x" + family + "y", 3, "x" + family},
  };
  for (const CutCase& c : cases) {
    // CutToCells returns a byte count, not a cell count, which is why it can go straight to
    // substr.
    EXPECT_EQ(c.text.substr(0, CutToCells(c.text, c.cells)), c.kept) << c.text << " to " << c.cells;
    // The measured form reports the cells really used: two CJK characters cut to 3 cells give 2,
    // and "abc" cut to 5 gives 3.
    const CellCut measured = CutToCellsMeasured(c.text, c.cells);
    EXPECT_EQ(measured.cells, TextWidth(c.kept));
  }
}

// A zero-width joiner stays only with something on both sides of it; at the start or end of the
// cluster it is dropped. A variation selector stays, and a bad byte comes out as U+FFFD.
TEST(ShownCluster, LeavesOutIgnorablesButKeepsJoinersBetween) {
  EXPECT_EQ(ShownCluster("a\xE2\x80\x8F"), "a");
  EXPECT_EQ(ShownCluster("\xE2\x80\x8D" "a"), "a");
  EXPECT_EQ(ShownCluster("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
  EXPECT_EQ(ShownCluster("\xF0\x9F\x91\xA8\xE2\x80\x8D"), "\xF0\x9F\x91\xA8");
  EXPECT_EQ(ShownCluster("\xE2\x9D\xA4\xEF\xB8\x8F"), "\xE2\x9D\xA4\xEF\xB8\x8F");
  EXPECT_EQ(ShownCluster("\xFF"), "\xEF\xBF\xBD");
}

// Simple folding maps one code point to one code point, so a character whose only folding is
// longer stays as it is. Both sigmas, capital and final, fold to U+03C3 and so compare equal.
TEST(SimpleCaseFold, AsTheFoldingTableSays) {
  struct Fold {
    char32_t from;
    char32_t to;
  };
  const Fold folds[] = {
      {U'A', U'a'},       {U'z', U'z'},         {0xC9, 0xE9},        // É
      {0x1E9E, 0xDF},     {0xDF, 0xDF},         // ẞ folds to ß; ß has only a full folding (ss)
      {0x3A3, 0x3C3},     {0x3C2, 0x3C3},       {0x3C3, 0x3C3},      // Σ ς σ
      {0x130, 0x130},     {0x131, 0x131},       // İ and ı have no simple folding
      {0x212A, U'k'},     {0x212B, 0xE5},       // Kelvin and Ångström signs
      {0x1F88, 0x1F80},   {0x1FBC, 0x1FB3},     // Greek with prosgegrammeni: the S entries
      {0x149, 0x149},     {0xFB00, 0xFB00},     // ŉ and ﬀ: full foldings only
      {0x410, 0x430},     {0x10A0, 0x2D00},     {0x13A0, 0x13A0},    // Cyrillic, Georgian; Cherokee folds upward
      {0xAB70, 0x13A0},   {0x1E900, 0x1E922},   {0x6E2C, 0x6E2C},
  };
  for (const Fold& f : folds) {
    EXPECT_EQ(static_cast<std::uint32_t>(SimpleCaseFold(f.from)), static_cast<std::uint32_t>(f.to))
        << std::hex << static_cast<std::uint32_t>(f.from);
  }
}

// Folding is not lowercasing: the last sigma of the Greek word becomes the ordinary σ, not ς. The
// byte length can change too, as ẞ shrinks from three bytes to two and a bad byte grows to three,
// so offsets into folded text do not fit the original.
TEST(FoldCase, FoldsUtf8TextAndRepairsBadBytes) {
  EXPECT_EQ(FoldCase("Hello"), "hello");
  EXPECT_EQ(FoldCase("\xCE\xA3\xCE\x99\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3"),  // ΣΙΣΥΦΟΣ
            "\xCF\x83\xCE\xB9\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x83");
  EXPECT_EQ(FoldCase("STRA\xE1\xBA\x9E" "E"), "stra\xC3\x9F" "e");  // STRAẞE
  EXPECT_EQ(FoldCase("a\xFF"), "a\xEF\xBF\xBD");
}

// The round trip also proves that no two of these bytes share a glyph. Bytes below 20h count as
// pictures here, not as controls.
TEST(Cp437Text, EveryByteGoesToItsGlyphAndBack) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = DecodeCp437(byte);
    EXPECT_EQ(utf8, GlyphUtf8(static_cast<std::uint8_t>(b))) << b;
    // An ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(EncodeCp437Exactly(utf8).has_value()) << b;
    EXPECT_EQ(*EncodeCp437Exactly(utf8), byte) << b;
    EXPECT_EQ(Cp437ByteOf(GlyphOf(static_cast<std::uint8_t>(b))), b >= 0x20 || b == 0 ? b : b) << b;
  }
}

// EncodeCp437Exactly gives nothing at all if one character is missing, while EncodeCp437 puts in a
// fallback, '?' unless another is given. The fallback is one byte even for a character two cells
// wide, so the encoded text can be narrower than the original.
TEST(Cp437Text, ClustersComposeAndMissingCharactersFallBack) {
  EXPECT_EQ(EncodeCp437Exactly("caf\xC3\xA9"), std::string("caf\x82"));
  EXPECT_EQ(EncodeCp437Exactly("cafe\xCC\x81"), std::string("caf\x82"));  // e and a combining acute
  EXPECT_EQ(EncodeCp437Exactly("a\xE2\x80\x8F" "b"), std::string("ab"));  // the bidi mark is not shown
  EXPECT_EQ(EncodeCp437Exactly("\xE6\xB8\xAC"), std::nullopt);
  EXPECT_EQ(EncodeCp437("x\xE6\xB8\xAC\xE2\x94\x80y"), "x?\xC4y");
  EXPECT_EQ(EncodeCp437("a\xFF" "b", '#'), "a#b");
  EXPECT_EQ(Cp437ByteOf(0x2302), 0x7F);
  EXPECT_EQ(Cp437ByteOf(0x263A), 0x01);
  EXPECT_EQ(Cp437ByteOf(0xA0), 0xFF);
  EXPECT_EQ(Cp437ByteOf(0x6E2C), std::nullopt);
}

}  // namespace
}  // namespace selfdoc
