// The found characters are painted where the window shows them: after the
// margin and a hidden prefix, with tabs, dictionary entries, control bytes,
// the hidden character and picture runs, under the column offset (moved by 8
// until a text out of sight, wholly or in part, shows whole), never over an
// edge mark.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_fixture.h"

namespace selfdoc {
namespace {

using fixtures::Code;
using fixtures::FixtureDocument;
using search_fixture::Find;
using search_fixture::HitColumns;
using search_fixture::HitText;
using search_fixture::Searching;

struct PaintCase {
  std::string name;
  std::string line;  // stored bytes of line 50, which comes to row 12
  std::string text;
  std::vector<int> columns;  // painted on row 12
  std::string shown;         // the characters there
  int offsetBefore = 0;
  int offsetAfter = 0;
  std::uint8_t leftMargin = 0;
  bool packed = false;
};

TEST(HitPainting, PaintsTheFoundCharactersWhereTheWindowShowsThem) {
  const std::string wide = std::string(84, 'x') + " target tail";
  const std::vector<PaintCase> cases = {
      {"plain", "find the target here", "target", {10, 11, 12, 13, 14, 15}, "target"},
      {"margin", "find the target", "target", {13, 14, 15, 16, 17, 18}, "target", 0, 0, 3},
      {"screen-only line", "-C-find me", "me", {6, 7}, "me"},
      {"screen-only line with a margin", "-C-me", "me", {3, 4}, "me", 0, 0, 2},
      {"across the hidden prefix", "-C-find me", "c-f", {1}, "f"},
      {"program marker", "[Xprog]run me", "me", {5, 6}, "me"},
      {"program marker closed at once: the drawer's rule", "[X]ab me", "me", {4, 5}, "me"},
      {"after the hidden character", "ab^cd target", "target", {6, 7, 8, 9, 10, 11}, "target"},
      {"over the hidden character", "ab^cd target", "b^c", {2, 3}, "bc"},
      {"after a tab", "\tx target", "target", {15, 16, 17, 18, 19, 20}, "target", 0, 0, 4},
      {"inside a tab", "\tx target", "  x", {11, 12, 13}, "  x", 0, 0, 4},
      {"across a control byte", "ab\x06" "cd", "bc", {2, 3}, "bc"},
      {"in a dictionary entry", Code(130) + "cat", "e c", {3, 4, 5}, "e c", 0, 0, 0, true},
      {"with a column offset", "0123456789abcdefghij target", "target", {14, 15, 16, 17, 18, 19}, "target", 8, 8},
      {"half under the left mark: shifted back until it shows whole", "abcdefghij target", "ij", {9, 10}, "ij", 8,
       0},
      {"across the right mark: shifted until it shows whole", std::string(77, 'x') + "abcdef", "abc", {70, 71, 72},
       "abc", 0, 8},
      {"at the right edge of a line that ends there", std::string(77, 'x') + "abc", "abc", {78, 79, 80}, "abc"},
      {"at the left edge without an offset", "ab target", "ab", {1, 2}, "ab"},
      {"beyond column 80: shifted until it shows", wide, "target", {70, 71, 72, 73, 74, 75}, "target", 0, 16},
      {"left of the offset: shifted back", "ab target" + std::string(60, 'y'), "target", {4, 5, 6, 7, 8, 9},
       "target", 40, 0},
      {"picture line, drawn without the margin",
       fixtures::PictureCharLine({{'a', 3}, {'b', 2}}), "ab", {3, 4}, "ab", 0, 0, 4},
      {"literal line that the screen draws as a picture",
       fixtures::kLiteralMarker + fixtures::PictureCharLine({{'a', 3}, {'b', 2}}), "ab", {}, "", 0, 0, 0, true},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureDocument doc;
    doc.AddLines(100);
    doc.lines[49] = c.line;
    doc.leftMargin = c.leftMargin;
    doc.packed = c.packed;
    doc.dictionary[130] = "the ";
    doc.hiddenChar = '^';  // one the line editor lets the reader type
    auto h = Searching(doc);
    h->state().columnOffset = c.offsetBefore;
    Find(*h, c.text);
    h->Dispatch();
    ASSERT_EQ(h->search.state.searchResume, 51) << "found in line 50";
    EXPECT_EQ(h->state().columnOffset, c.offsetAfter);
    EXPECT_EQ(HitColumns(*h, 12), c.columns) << h->Dump(12, 12);
    EXPECT_EQ(HitText(*h, 12), c.shown);
  }
}

TEST(HitPainting, TheOffsetShiftsNoFurtherThanItsLimit) {
  // The text lies beyond anything the largest offset shows: the offset stops
  // at its limit and nothing is painted.
  FixtureDocument doc;
  doc.AddLines(100);
  doc.leftMargin = 80;
  doc.lines[49] = std::string(240, 'x') + "target";
  auto h = Searching(doc);
  Find(*h, "target");
  h->Dispatch();
  EXPECT_EQ(h->state().columnOffset, 192);
  EXPECT_TRUE(HitColumns(*h, 12).empty());
}

TEST(HitPainting, APaintingLastsUntilTheRowIsDrawnAgain) {
  FixtureDocument doc;
  doc.AddLines(100);
  doc.lines[49] += " target";
  auto h = Searching(doc);
  Find(*h, "target");
  h->Extended(scan::kDown);
  h->Dispatch();
  // Down scrolls the painted row up by one, as it stands.
  EXPECT_EQ(HitText(*h, 11), "target");
  h->Extended(scan::kRight);
  h->Dispatch();
  EXPECT_TRUE(HitColumns(*h, 11).empty()) << "a redraw takes it away";
}

// A window that ends above row 12 (here after a resize to 10 rows) shows the
// hit on its middle row, and paints it there only.
TEST(HitPainting, AWindowShorterThanTheHitsRowShowsTheHitInItsMiddle) {
  FixtureDocument doc;
  doc.AddLines(100);
  doc.lines[49] += " target";
  auto h = Searching(doc, HarnessOptions::WithRows(25));
  h->screen.keyboard.SetResizeHandler([&h] { h->viewer.Resized(); });
  h->scripted.keys.PushResize(10);
  h->Extended(scan::kDown);
  Find(*h, "target");
  h->Dispatch();
  ASSERT_EQ(h->state().screenRows, 10);
  EXPECT_EQ(h->state().firstLine, 47);
  EXPECT_EQ(HitText(*h, 5), "target") << h->Dump();
  for (int y = 1; y <= 10; ++y) {
    if (y != 5) {
      EXPECT_TRUE(HitColumns(*h, y).empty()) << "row " << y;
    }
  }
}

}  // namespace
}  // namespace selfdoc

namespace selfdoc {
namespace {

TEST(HitPainting, AHitFarIntoALongLineIsFoundShownAndPainted) {
  // Far past what a LineText holds, and past the classic offset limit: the
  // offset moves by eights until the text shows.
  for (const int at : {300, 4000, 60000}) {
    FixtureDocument doc;
    doc.AddLines(100);
    doc.lines[49] = std::string(static_cast<std::size_t>(at), 'x') + "target" + std::string(500, 'y');
    auto h = Searching(doc);
    Find(*h, "target");
    h->Dispatch();
    EXPECT_EQ(h->search.state.hitLine, 50) << at;
    EXPECT_EQ(h->search.state.hitPos, at + 1) << at;
    EXPECT_EQ(HitText(*h, 12), "target") << at << "\n" << h->Dump();
    EXPECT_GT(h->state().columnOffset, at - 80) << at;
  }
}

}  // namespace
}  // namespace selfdoc
