// Search in a UTF-8 document: Unicode's simple case folding on the UTF-8
// text, smart case by any capital letter, and hits placed on the cells the
// characters take (a wide character two).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document_content.h"
#include "platform/unicode/case_fold.h"
#include "platform/unicode/cp437_text.h"
#include "platform/unicode/utf8.h"
#include "search/matcher.h"
#include "search/utf8_folded_match.h"
#include "search_fixture.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

constexpr std::size_t kNone = std::string::npos;

struct FoldedCase {
  std::string pattern;  // as typed
  std::string line;
  std::size_t index;   // byte from 0; kNone: no match
  std::size_t length;  // bytes of the line
};

TEST(Utf8FoldedMatch, FoldsCaseAsUnicodesSimpleFoldingSays) {
  const std::vector<FoldedCase> cases = {
      {"straße", "STRAẞE", 0, 8},       // ẞ (3 bytes) folds to ß (2)
      {"STRAẞE", "straße", 0, 7},
      {"strasse", "straße", kNone, 0},  // the simple folding never makes ß two letters
      {"σοφος", "ΣΟΦΟΣ", 0, 10},        // Σ, σ and ς fold alike
      {"ΣΟΦΟΣ", "σοφός", kNone, 0},     // ό is not Ο
      {"ΣΟΦΌΣ", "σοφός", 0, 10},
      {"ς", "ΟΔΟΣ", 6, 2},
      {"i", "İstanbul", kNone, 0},      // İ has no simple folding: only itself
      {"İ", "İstanbul", 0, 2},
      {"ı", "istanbul", kNone, 0},      // nor is the dotless ı an i
      {"k", "200 \xE2\x84\xAA", 4, 3},            // the Kelvin sign folds to k
      {"kelvin", "\xE2\x84\xAA" "ELVIN", 0, 8},
      {"\xE2\x84\xAA", "ok", 1, 1},
      {"s", "ſ", 0, 2},                 // the long s folds to s
      {"ПРИВЕТ", "скажи привет", 11, 12},
      {"élan", "ÉLAN", 0, 5},
      {"試", "測試測試", 3, 3},          // CJK folds to itself
      {"測試", "測 試測試", 7, 6},
      {"x試", "試x試", 3, 4},
      {"abc", "xxABCx", 2, 3},          // the ASCII path
      {"ABC", "ab", kNone, 0},
      {"e\xCC\x81", "E\xCC\x81t\xC3\xA9", 0, 3},  // a mark matches only a mark, é only é
      {"\xC3\xA9", "E\xCC\x81t\xC3\xA9", 4, 2},
  };
  for (const FoldedCase& c : cases) {
    SCOPED_TRACE("\"" + c.pattern + "\" in \"" + c.line + "\"");
    Utf8FoldedPattern pattern;
    pattern.Set(c.pattern);
    const std::optional<Utf8FoldedPattern::Found> found = pattern.FindFrom(c.line, 0);
    if (c.index == kNone) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->index, c.index);
    EXPECT_EQ(found->length, c.length);
  }
}

TEST(Utf8FoldedMatch, EveryMatchOfALineFromEachStartInTurn) {
  Utf8FoldedPattern pattern;
  pattern.Set("σ");
  const std::string line = "Σσς xΣ";
  std::vector<std::size_t> starts;
  for (std::optional<Utf8FoldedPattern::Found> f = pattern.FindFrom(line, 0); f; f = pattern.FindFrom(line, f->index + 1)) {
    starts.push_back(f->index);
  }
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 2, 4, 8}));
}

// The table of foldings to a code point is built from a few ranges; every
// folding in all of Unicode must be in it, and only k and s among the
// ASCII letters may be reached from beyond ASCII (the fast path's rule).
TEST(Utf8FoldedMatch, TheTableOfFoldingsHoldsEveryFoldingInUnicode) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t f = SimpleCaseFold(c);
    if (f == c) continue;
    const std::vector<char32_t>& to = CodePointsFoldingTo(f);
    ASSERT_NE(std::find(to.begin(), to.end(), c), to.end()) << std::hex << static_cast<unsigned>(c);
    if (c >= 0x80 && f < 0x80) {
      EXPECT_TRUE(f == 'k' || f == 's') << std::hex << static_cast<unsigned>(c);
    }
  }
}

struct SmartCase {
  std::string typed;
  std::string line;
  std::size_t pos;  // from 1; 0: none
  std::size_t length;
};

TEST(Utf8Matcher, ACapitalOfAnyScriptMakesTheTextExactAndPatternsReadCodePoints) {
  const std::vector<SmartCase> cases = {
      {"élan", "ÉLAN élan", 1, 5},
      {"Élan", "ÉLAN Élan", 7, 5},     // É is a capital: as typed
      {"Élan", "ÉLAN élan", 0, 0},
      {"Привет", "привет Привет", 14, 12},
      {"привет", "ПРИВЕТ", 1, 12},
      {"測", "x測", 2, 3},
      {"re:.x", "測x", 1, 4},           // . is one code point
      {"re:σ+", "xΣσς", 2, 6},         // caseless by Unicode's rules
      {"re:Σ", "σΣ", 3, 2},
      {"re:\\w+", "día", 1, 4},         // \w knows the letters of every script
  };
  for (const SmartCase& c : cases) {
    SCOPED_TRACE("\"" + c.typed + "\" in \"" + c.line + "\"");
    if (c.typed.starts_with("re:") && !Matcher::PatternsBuiltIn()) continue;
    Matcher matcher;
    ASSERT_EQ(matcher.Prepare(c.typed, true, true), "");
    const std::optional<Matcher::Found> found = matcher.FindFrom(c.line, 0);
    if (c.pos == 0) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pos, c.pos);
    EXPECT_EQ(found->length, c.length);
  }
}

TEST(Utf8Matcher, APatternLooksOnFromInsideACharacterAtTheNextOne) {
  if (!Matcher::PatternsBuiltIn()) GTEST_SKIP() << "no patterns in this build";
  Matcher matcher;
  ASSERT_EQ(matcher.Prepare("re:測", true, true), "");
  const std::string line = "測測";
  const std::optional<Matcher::Found> second = matcher.FindFrom(line, 1);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->pos, 4U);
  EXPECT_FALSE(matcher.overLimit());
}

// A UTF-8 document of 40 lines with lines given.
Document Utf8Document(const std::vector<std::pair<int, std::string>>& lines) {
  DocumentContent content;
  content.title = "Unicode";
  content.encoding = TextEncoding::kUtf8;
  std::vector<std::string> text;
  for (int n = 1; n <= 40; ++n) text.push_back("Line " + std::to_string(n));
  for (const auto& [n, line] : lines) text[static_cast<std::size_t>(n - 1)] = line;
  for (const std::string& line : text) content.lines.Add(line);
  return fixtures::BuildVersion2(content);
}

std::unique_ptr<ViewerHarness> SearchingUtf8(const std::vector<std::pair<int, std::string>>& lines) {
  auto h = std::make_unique<ViewerHarness>(Utf8Document(lines));
  h->BindSearchCommands();
  h->ShowFirstPage();
  return h;
}

// Keys as a UTF-8 terminal gives them: the characters of code page 437 as
// their key with the character, the others as text alone.
void TypeUtf8(ViewerHarness& h, std::string_view text) {
  while (!text.empty()) {
    const DecodedCodePoint d = DecodeUtf8At(text, 0);
    text.remove_prefix(d.length);
    const std::optional<std::uint8_t> byte = Cp437ByteOf(d.ch);
    h.scripted.keys.PushEvent(byte ? KeyEvent::Key(Ordinary(*byte), d.ch) : KeyEvent::Text(d.ch));
  }
}

void Slash(ViewerHarness& h, std::string_view text) {
  h.Key('/');
  TypeUtf8(h, text);
  h.Enter();
  h.scripted.keys.PushPause();
  h.Dispatch();
}

struct PlacedHit {
  std::string name;
  std::vector<std::pair<int, std::string>> lines;
  std::string typed;
  int hitLine;
  int hitPos;
  int columnOffset;
  std::vector<int> currentColumns;  // on the hit's row
  std::vector<int> otherColumns;    // the other matches lit there
};

TEST(Utf8Search, HitsAreLitOnTheCellsTheirCharactersTake) {
  const std::string dots79(79, '.');
  const std::vector<PlacedHit> cases = {
      // Four wide characters and a blank before ẞ: column 10; ß of "traße" at 14.
      {"after wide characters", {{3, "中文中文 ẞtraße"}}, "ß", 3, 14, 0, {10}, {14}},
      // A wide character lights both its cells.
      {"a wide hit", {{3, "中文x文"}}, "文", 3, 4, 0, {3, 4}, {6, 7}},
      {"a run of wide characters", {{3, "a測試b"}}, "測試", 3, 2, 0, {2, 3, 4, 5}, {}},
      // The match is a decomposed é: its cluster takes one cell.
      {"a cluster of a letter and a mark", {{3, "cafe\xCC\x81 x"}}, "e\xCC\x81", 3, 4, 0, {4}, {}},
      // A wide character on columns 80 and 81 is cut by the right edge: the
      // window moves by eight to show it whole.
      {"cut by the right edge", {{3, dots79 + "測"}}, "測", 3, 80, 8, {72, 73}, {}},
      // A typed capital of another script keeps the search exact.
      {"smart case", {{3, "Ärger ärger"}}, "ärger", 3, 1, 0, {1, 2, 3, 4, 5}, {7, 8, 9, 10, 11}},
      {"smart case exact", {{3, "ärger Ärger"}}, "Ärger", 3, 8, 0, {7, 8, 9, 10, 11}, {}},
  };
  for (const PlacedHit& c : cases) {
    SCOPED_TRACE(c.name);
    auto h = SearchingUtf8(c.lines);
    Slash(*h, c.typed);
    EXPECT_EQ(h->search.state.hitLine, c.hitLine);
    EXPECT_EQ(h->search.state.hitPos, c.hitPos);
    EXPECT_EQ(h->state().columnOffset, c.columnOffset);
    const int row = c.hitLine - h->state().firstLine + 2;
    EXPECT_EQ(search_fixture::ColumnsIn(*h, row, h->search.state.currentHitAttr), c.currentColumns) << h->Dump();
    EXPECT_EQ(search_fixture::ColumnsIn(*h, row, h->search.state.hitAttr), c.otherColumns) << h->Dump();
  }
}

TEST(Utf8Search, FindTakesUtf8TextAndFoldsItWhateverTheCase) {
  auto h = SearchingUtf8({{5, "ΟΔΟΣ 測試"}, {6, "Zürich"}});
  h->Key('F');
  TypeUtf8(*h, "οδος");
  h->Enter().Key('G');
  h->scripted.keys.PushPause();
  h->Dispatch();
  EXPECT_EQ(h->search.state.searchText, "οδος");
  EXPECT_EQ(h->search.state.hitLine, 5);
  EXPECT_EQ(h->search.state.hitPos, 1);
  EXPECT_EQ(h->search.state.hitLength, 8);
  EXPECT_EQ(search_fixture::HitColumns(*h, 6), (std::vector<int>{1, 2, 3, 4})) << h->Dump();
  // F folds always: a capital typed to F still finds the small letters; R
  // goes on to the next line.
  h->Key('F');
  h->Keys(key::kBackspace, 10);
  TypeUtf8(*h, "ZÜRICH");
  h->Enter().Key('G');
  h->scripted.keys.PushPause();
  h->Dispatch();
  EXPECT_EQ(h->search.state.hitLine, 6);
  EXPECT_EQ(h->search.state.hitLength, 7);
}

TEST(Utf8Search, TheLeftEdgeMarkHidesTheCellUnderIt) {
  // With the window moved right by eight, the lit match's cells at columns
  // 9 and 10 of the line stand under the left mark and at column 2.
  auto h = SearchingUtf8({{3, "........測.....測" + std::string(100, '.')}});
  Slash(*h, "測");
  ASSERT_EQ(search_fixture::ColumnsIn(*h, 4, h->search.state.currentHitAttr), (std::vector<int>{9, 10})) << h->Dump();
  h->ExtendedKeys(scan::kRight, 8);
  h->Dispatch();
  ASSERT_EQ(h->state().columnOffset, 8);
  EXPECT_EQ(search_fixture::ColumnsIn(*h, 4, h->search.state.currentHitAttr), (std::vector<int>{2})) << h->Dump();
  EXPECT_EQ(search_fixture::ColumnsIn(*h, 4, h->search.state.hitAttr), (std::vector<int>{8, 9})) << h->Dump();
}

}  // namespace
}  // namespace selfdoc
