// The strings of a UTF-8 document on their fields: measured, cut at a word and
// padded by cells, never inside a character or a cluster; the title line, its
// caption, the status row, the banner, the entry menu, the table of contents
// and the information lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_content.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"
#include "support/version2_fixture.h"
#include "support/viewer_harness.h"
#include "viewer/fit_text.h"

namespace selfdoc {
namespace {

std::string Repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

struct FitCase {
  std::string text;
  std::size_t width;
  std::string fitted;
};

TEST(Utf8FitAtWord, CutsAtAWordByCellsAndNeverInsideACluster) {
  const std::string accented = "e\u0301";
  const std::vector<FitCase> cases = {
      {"測試", 4, "測試"},                               // fits exactly
      {"測試 測試 測試", 10, "測試..."},                 // at the last word that leaves room
      {"測試測試測試", 6, "測..."},                      // one long word: at the edge, whole characters
      {Repeat(accented, 5), 4, accented + "..."},        // an accent stays on its letter
      {"Über die Straße gehen", 14, "Über die..."},       // two-byte letters count one cell
      {"\U0001F3C1 Basic execution", 10, "\U0001F3C1..."},  // the flag takes two cells
  };
  for (const FitCase& c : cases) {
    const std::string fitted = FitAtWord(c.text, c.width, TextEncoding::kUtf8);
    EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
    EXPECT_LE(TextWidth(fitted), static_cast<int>(c.width)) << c.text;
    EXPECT_TRUE(IsValidUtf8(fitted)) << c.text;
  }
  // A classic document's strings are cut by bytes, as they always were.
  EXPECT_EQ(FitAtWord("Über die Straße gehen", 14, TextEncoding::kCp437), FitAtWord("Über die Straße gehen", 14));
}

DocumentContent Strings() {
  DocumentContent content;
  content.encoding = TextEncoding::kUtf8;
  content.title = "Überschrift 測試 mit einem sehr langen Titel";
  content.bannerLines = {"Ein Handbuch \u2014 測試"};
  content.infoLines = {"Информация " + Repeat("測試 ", 20)};
  content.menuEntries = {{"Überblick", 1}, {"測試と例", 1}, {"Schluss", 1}};
  content.sectionStarts = {1, 20, 40};
  for (int i = 1; i <= 60; ++i) content.lines.Add("Zeile " + std::to_string(i));
  return content;
}

TEST(Utf8Strings, TheTitleIsCutByCellsAndTheCaptionStandsBesideIt) {
  ViewerHarness h(fixtures::BuildVersion2(Strings()));
  h.ShowFirstPage();
  const std::string row = h.Row(1);
  // 30 cells for the title beside a caption: cut at a word, 測試 counted two
  // cells a character.
  EXPECT_EQ(row.rfind("Überschrift 測試 mit einem... ", 0), 0u) << h.Dump();
  EXPECT_NE(row.find("\u00a7-Überblick"), std::string::npos) << h.Dump();
  EXPECT_EQ(row.substr(row.size() - 6), "<I>nfo") << h.Dump();
  h.viewer.GoToLine(20);
  h.viewer.RefreshPosition();
  EXPECT_NE(h.Row(1).find("\u00a7-測試と例"), std::string::npos) << h.Dump();
  // A notice quoting a name in the document's script stands on the status row.
  h.viewer.ShowNotice("Sending 測試.txt", h.state().messageAttr, false);
  EXPECT_EQ(h.Row(h.state().screenRows), "Sending 測試.txt") << h.Dump();
}

TEST(Utf8Strings, TheMenuPadsItsEntriesByCellsUnderTheBanner) {
  ViewerHarness h(fixtures::BuildVersion2(Strings()));
  h.Extended(scan::kDown);
  h.StartAndDispatch();
  EXPECT_NE(h.Row(2).find("Ein Handbuch \u2014 測試"), std::string::npos) << h.Dump();
  int entryRow = 0;
  for (int y = 1; y <= 25; ++y) {
    if (h.Row(y).find("測試と例") != std::string::npos) entryRow = y;
  }
  ASSERT_GT(entryRow, 0) << h.Dump();
  // The highlight covers the widest entry's nine cells: the eight of 測試と例
  // and one blank.
  const TextAttr bar = h.AttrAt(TextWidth(h.Row(entryRow).substr(0, h.Row(entryRow).find("測"))) + 1, entryRow);
  int cells = 0;
  for (int x = 1; x <= 80; ++x) cells += h.AttrAt(x, entryRow) == bar ? 1 : 0;
  EXPECT_EQ(cells, 9) << h.Dump();
}

TEST(Utf8Strings, InformationLinesAndContentsRowsAreCutByCells) {
  DocumentContent content = Strings();
  content.menuEntries[1].text = Repeat("測", 100);  // longer than a column menu's entry: a table of contents
  ViewerHarness h(fixtures::BuildVersion2(content));
  h.StartAndDispatch();
  EXPECT_TRUE(h.state().settings.tableOfContents);
  bool row = false;
  for (int y = 1; y <= 24; ++y) row = row || h.Row(y).find(Repeat("測", 33) + "...") != std::string::npos;
  EXPECT_TRUE(row) << h.Dump();

  ViewerHarness info(fixtures::BuildVersion2(Strings()));
  info.BindMenuCommands();
  info.ShowFirstPage();
  info.Key('I');
  info.Dispatch();
  std::string shown;
  for (int y = 1; y <= 25; ++y) {
    if (info.Row(y).find("Информация") != std::string::npos) shown = info.Row(y);
  }
  ASSERT_FALSE(shown.empty()) << info.Dump();
  EXPECT_NE(shown.find("測試..."), std::string::npos) << info.Dump();
  EXPECT_TRUE(IsValidUtf8(shown));
}

}  // namespace
}  // namespace selfdoc
