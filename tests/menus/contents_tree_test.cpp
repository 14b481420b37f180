// The table of contents' tree: parents from levels (a level may be skipped),
// the rows shown as entries open and close, and the opening that fits a
// window.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/contents_tree.h"

namespace selfdoc {
namespace {

// The rows shown as entry numbers, "1 2 5".
std::string Rows(const ContentsTree& tree) {
  // The blank goes in front of each entry but the first, so a tree without rows gives "" and no
  // string ends in a blank.
  std::string out;
  for (const int s : tree.rows()) out += (out.empty() ? "" : " ") + std::to_string(s);
  return out;
}

// 1 (2 (3 4) 5) 6 (7 (8)) 9
const std::vector<int> kBook = {1, 2, 3, 3, 2, 1, 2, 3, 1};

// act runs on a freshly built tree, in which every entry is closed; rows is what Rows() must give
// afterwards.
struct TreeCase {
  std::string name;
  std::vector<int> levels;
  std::function<void(ContentsTree&)> act;
  std::string rows;
};

// Closing an entry hides its descendants but keeps their own open state, which is why reopening 1
// brings 3 and 4 back under 2. In the fitting cases the levels of kBook take 3, 6 and 9 rows; the
// top entries stay even when they exceed the limit.
TEST(ContentsTree, ShowsTheEntriesWhoseAncestorsAreAllOpen) {
  const auto none = [](ContentsTree&) {};
  const std::vector<TreeCase> cases = {
      {"all closed: the top entries", kBook, none, "1 6 9"},
      {"one opened", kBook, [](ContentsTree& t) { t.Open(1); }, "1 2 5 6 9"},
      {"two levels opened", kBook, [](ContentsTree& t) { t.Open(1); t.Open(2); }, "1 2 3 4 5 6 9"},
      {"a child opened under a closed parent stays hidden", kBook, [](ContentsTree& t) { t.Open(2); }, "1 6 9"},
      {"closing hides every level below", kBook,
       [](ContentsTree& t) { t.Open(1); t.Open(2); t.Close(1); }, "1 6 9"},
      {"reopening brings the open child back", kBook,
       [](ContentsTree& t) { t.Open(1); t.Open(2); t.Close(1); t.Open(1); }, "1 2 3 4 5 6 9"},
      {"a leaf does not open", kBook, [](ContentsTree& t) { t.Open(9); }, "1 6 9"},
      {"reveal opens the ancestors only", kBook, [](ContentsTree& t) { t.Reveal(8); }, "1 6 7 8 9"},
      {"a skipped level: 3 under 1", {1, 3, 2, 1}, [](ContentsTree& t) { t.Open(1); }, "1 2 3 4"},
      {"a start below the top level", {2, 3, 1}, none, "1 3"},
      {"every entry at the top (a classic menu)", {1, 1, 1}, none, "1 2 3"},
      {"deeper first then shallower: siblings", {3, 2, 1}, none, "1 2 3"},
      {"no entries", {}, none, ""},
      {"fit 3 rows: the top only", kBook, [](ContentsTree& t) { t.OpenToFit(3); }, "1 6 9"},
      {"fit 6 rows: the second level too", kBook, [](ContentsTree& t) { t.OpenToFit(6); }, "1 2 5 6 7 9"},
      {"fit 9 rows: everything", kBook, [](ContentsTree& t) { t.OpenToFit(9); }, "1 2 3 4 5 6 7 8 9"},
      {"fit 1 row: still the top entries", kBook, [](ContentsTree& t) { t.OpenToFit(1); }, "1 6 9"},
  };
  for (const TreeCase& c : cases) {
    ContentsTree tree(c.levels);
    c.act(tree);
    EXPECT_EQ(Rows(tree), c.rows) << c.name;
    // Rows and entries map back and forth.
    for (int r = 1; r <= tree.rowCount(); ++r) EXPECT_EQ(tree.RowOf(tree.EntryOnRow(r)), r) << c.name;
  }
}

// Entries count from 1 and the vectors from 0, hence s - 1. Parent 0 means a top entry, and depth
// counts from 0: entry 8, of level 3, lies under 7 at depth 2.
TEST(ContentsTree, ParentsDepthsAndChildrenFollowTheLevels) {
  const ContentsTree tree(kBook);
  const std::vector<int> parents = {0, 1, 2, 2, 1, 0, 6, 7, 0};
  const std::vector<int> depths = {0, 1, 2, 2, 1, 0, 1, 2, 0};
  const std::vector<bool> children = {true, true, false, false, false, true, true, false, false};
  for (int s = 1; s <= 9; ++s) {
    EXPECT_EQ(tree.ParentOf(s), parents[static_cast<std::size_t>(s - 1)]) << s;
    EXPECT_EQ(tree.DepthOf(s), depths[static_cast<std::size_t>(s - 1)]) << s;
    EXPECT_EQ(tree.HasChildren(s), children[static_cast<std::size_t>(s - 1)]) << s;
  }
  // Numbers outside 1 to 9 are answered with 0, as for "none". With nothing opened there are three
  // rows, so row 4 has no entry.
  EXPECT_EQ(tree.ParentOf(0), 0);
  EXPECT_EQ(tree.ParentOf(10), 0);
  EXPECT_EQ(tree.RowOf(3), 0) << "hidden under its closed parent";
  EXPECT_EQ(tree.EntryOnRow(0), 0);
  EXPECT_EQ(tree.EntryOnRow(4), 0);
}

TEST(ContentsTree, AHundredThousandEntriesOpenAndClose) {
  std::vector<int> levels;
  // Levels repeat 1, 2, 3, so each group of three is a chain of parent, child and grandchild.
  // Index 99999 starts a last group of its own, which makes 33334 top entries.
  for (int i = 0; i < 100000; ++i) levels.push_back(1 + i % 3);
  ContentsTree tree(levels);
  EXPECT_EQ(tree.rowCount(), 33334);
  // Adds entry 2 alone: entry 3 lies under 2, which is still closed.
  tree.Open(1);
  EXPECT_EQ(tree.rowCount(), 33335);
  tree.OpenToFit(1000000);
  EXPECT_EQ(tree.rowCount(), 100000);
  // Entry 99997 has index 99996, a multiple of 3, and so is a top entry; closing it hides 99998
  // and 99999.
  tree.Close(99997);
  EXPECT_EQ(tree.rowCount(), 99998);
}

}  // namespace
}  // namespace selfdoc
