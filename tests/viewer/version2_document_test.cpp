// A version-2 document through the whole viewer: hundreds of thousands of
// lines, a 64 KiB line, strings longer than any classic field and a table of
// contents with levels. Everything above the document layer reads it through
// the one Document interface.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_content.h"
#include "search/text_search.h"
#include "support/version2_fixture.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::BuildVersion2;

DocumentContent ManyLines(int count) {
  DocumentContent content;
  content.title = "Big";
  content.storedOutputPermission = 2;
  fixtures::AddLines(content, count);
  return content;
}

TEST(Version2Document, TwoHundredThousandLinesScrollToTheEndWithTheFigureInItsField) {
  ViewerHarness h(BuildVersion2(ManyLines(200000)));
  h.BindSearchCommands();
  h.ShowFirstPage();
  h.Extended(scan::kEnd);
  h.Dispatch();
  EXPECT_EQ(h.state().lineCount, 200000);
  EXPECT_EQ(h.state().firstLine, 200000 - 22);
  EXPECT_EQ(h.Row(24), "Line 200000") << h.Dump();
  // Six digits and the percentage stand where the figure and the arrows'
  // hint stood; the rest of the status line stays in place.
  EXPECT_EQ(h.Row(25, true).substr(0, 23), " L: 200000 100%    PgUp") << h.Dump();
  EXPECT_NE(h.Row(25).find("PgUp/Dn,Hm,End, <F>ind"), std::string::npos) << h.Dump();
  // A count before g, and a search to a line far down.
  h.Text("150000g");
  h.Dispatch();
  EXPECT_EQ(h.state().firstLine, 150000);
  h.Key('F').Text("Line 199999").Enter().Key('G');
  h.scripted.keys.PushPause();
  h.Dispatch();
  EXPECT_EQ(h.search.state.hitLine, 199999);
}

TEST(Version2Document, ALineOf64KiBIsShownToItsEndAndSearchedThrough) {
  DocumentContent content = ManyLines(30);
  std::string longLine;
  for (int i = 0; longLine.size() < 65530; ++i) longLine += static_cast<char>('a' + i % 26);
  longLine.replace(longLine.size() - 6, 6, "needle");
  content.lines = StoredLines();
  for (int n = 1; n <= 30; ++n) content.lines.Add(n == 3 ? longLine : "Line " + std::to_string(n));
  ViewerHarness h(BuildVersion2(content));
  h.BindSearchCommands();
  h.ShowFirstPage();
  // Right twice, then Tab: the offset reaches the line's end by eights.
  h.ExtendedKeys(scan::kRight, 2).Keys(key::kTab, 9000);
  h.Dispatch();
  EXPECT_EQ(h.state().columnOffset, static_cast<int>(longLine.size()) - 80);
  EXPECT_EQ(h.Row(4).substr(h.Row(4).size() - 6), "needle") << h.Dump();
  h.Key('F').Text("needle").Enter().Key('G');
  h.scripted.keys.PushPause();
  h.Dispatch();
  EXPECT_EQ(h.search.state.hitLine, 3);
  EXPECT_EQ(h.search.state.hitPos, static_cast<int>(longLine.size()) - 5);
}

DocumentContent Contents() {
  DocumentContent content;
  content.title = "The manual of a program with a title far longer than a classic title holds";
  content.bannerLines = {"A banner line that goes on well past the forty columns of the classic banner, and past the screen"};
  content.infoLines = {"An information line much longer than the window it stands in, cut at a word where it ends"};
  content.storedOutputPermission = 2;
  const std::vector<std::pair<std::string, int>> headings = {
      {"Synopsis", 1}, {"Options", 2}, {"Synopsis", 2}, {"Environment variables that change how the program reads its configuration files", 2},
      {"See also", 1}};
  for (const auto& [text, level] : headings) {
    content.sectionStarts.push_back(static_cast<int>(content.lines.size()) + 1);
    content.menuEntries.push_back({text, level});
    for (int i = 0; i < 3; ++i) content.lines.Add(text + " " + std::to_string(i));
  }
  return content;
}

TEST(Version2Document, LevelsMakeTheMenuATableOfContents) {
  ViewerHarness h(BuildVersion2(Contents()));
  EXPECT_TRUE(h.viewer.state().settings.tableOfContents);
  EXPECT_EQ(h.viewer.state().settings.heading(4),
            "Environment variables that change how the program reads its configuration files");
  h.Extended(scan::kDown).Extended(scan::kDown).Key(key::kEnter);
  h.StartAndDispatch();
  EXPECT_EQ(h.state().firstLine, 7);
  // The title cut at a word keeps the keys and the caption its room; the
  // caption tells the second Synopsis from the first by its parent.
  EXPECT_EQ(h.Row(1, true).substr(0, 30), "The manual of a program...    ") << h.Dump();
  EXPECT_NE(h.Row(1).find("\u00a7-Synopsis / Synopsis"), std::string::npos) << h.Dump();
  EXPECT_NE(h.Row(1, true).find(" F1, <M>enu, <I>nfo "), std::string::npos) << h.Dump();
}

TEST(Version2Document, LongBannerAndInformationLinesAreCutAtAWord) {
  ViewerHarness h(BuildVersion2(Contents()));
  h.StartAndDispatch();
  EXPECT_NE(h.Row(2).find("A banner line that goes on well past the forty columns of the classic..."),
            std::string::npos)
      << h.Dump();
  ViewerHarness info(BuildVersion2(Contents()));
  info.BindMenuCommands();
  info.ShowFirstPage();
  info.Key('I');
  info.Dispatch();
  bool found = false;
  for (int y = 1; y <= 25; ++y) found = found || info.Row(y).find("An information line much longer than the window it stands...") != std::string::npos;
  EXPECT_TRUE(found) << info.Dump();
}

TEST(Version2Document, EntriesAtTheTopLevelThatAColumnMenuHoldsStayAColumnMenu) {
  DocumentContent content = Contents();
  for (ContentMenuEntry& entry : content.menuEntries) {
    entry.level = 1;
    entry.text = entry.text.substr(0, 30);
  }
  ViewerHarness h(BuildVersion2(content));
  EXPECT_FALSE(h.viewer.state().settings.tableOfContents);
  h.StartAndDispatch();
  EXPECT_NE(h.Row(25).find(" Select with arrow keys, Enter to accept"), std::string::npos) << h.Dump();
}

TEST(Version2Document, MoreEntriesThanAColumnMenuHoldsAreATableOfContents) {
  DocumentContent content;
  content.title = "Many";
  for (int k = 1; k <= 300; ++k) {
    content.sectionStarts.push_back(static_cast<int>(content.lines.size()) + 1);
    content.menuEntries.push_back({"Part " + std::to_string(k), 1});
    content.lines.Add("Part " + std::to_string(k));
  }
  ViewerHarness h(BuildVersion2(content));
  h.Extended(scan::kEnd).Key(key::kEnter);
  h.StartAndDispatch();
  EXPECT_TRUE(h.viewer.state().settings.tableOfContents);
  EXPECT_EQ(h.state().firstLine, 300) << "End: the last part";
  EXPECT_NE(h.Row(1).find("\u00a7-Part 300"), std::string::npos) << h.Dump();
}

}  // namespace
}  // namespace selfdoc

namespace selfdoc {
namespace {

struct MenuKindCase {
  std::string name;
  int entries;
  int levelTwoAt;         // 0: every entry at the top level
  std::size_t longestAt;  // the length of entry 1
  bool tableOfContents;
};

TEST(Version2Document, WhatMakesTheMenuATableOfContents) {
  const std::vector<MenuKindCase> cases = {
      {"56 short entries at the top", 56, 0, 40, false},
      {"57 entries", 57, 0, 10, true},
      {"one entry below the top", 3, 2, 10, true},
      {"one entry longer than a column menu's", 3, 0, 41, true},
  };
  for (const MenuKindCase& c : cases) {
    DocumentContent content;
    for (int k = 1; k <= c.entries; ++k) {
      content.sectionStarts.push_back(k);
      std::string text = k == 1 ? std::string(c.longestAt, 'x') : "Part " + std::to_string(k);
      content.menuEntries.push_back({text, k == c.levelTwoAt ? 2 : 1});
      content.lines.Add("Part " + std::to_string(k));
    }
    ViewerHarness h(BuildVersion2(content));
    EXPECT_EQ(h.viewer.state().settings.tableOfContents, c.tableOfContents) << c.name;
  }
  // A classic document's fullest menu stays a column menu.
  fixtures::FixtureDocument classic;
  for (int k = 1; k <= 56; ++k) classic.AddSection(std::string(40, 'y'), {"text"});
  ViewerHarness h(classic.BuildBlocks());
  EXPECT_FALSE(h.viewer.state().settings.tableOfContents);
}

}  // namespace
}  // namespace selfdoc
