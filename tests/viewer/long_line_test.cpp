// Lines longer than a LineText holds: decoded whole, and the column offset
// moves on past its classic limit while such a line is in the window, as far
// as shows its last column at the right edge. Lines a LineText holds keep the
// classic limit whatever their width.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/line_decoder.h"
#include "support/image_builder.h"
#include "support/viewer_harness.h"
#include "viewer/fit_text.h"
#include "viewer/whole_line.h"

namespace selfdoc {
namespace {

using fixtures::Code;
using fixtures::FixtureDocument;

std::string Numbered(int count) {
  std::string text;
  for (int i = 0; text.size() < static_cast<std::size_t>(count); ++i) text += std::to_string(i % 10);
  return text.substr(0, static_cast<std::size_t>(count));
}

struct WholeCase {
  std::string name;
  std::string stored;
  bool keepControls;
  std::string text;
  bool packed = false;
};

TEST(WholeLine, DecodesALineOfAnyLengthWithoutCuttingIt) {
  const std::string longText = Numbered(60000);
  const std::vector<WholeCase> cases = {
      {"short", "a line", false, "a line"},
      {"empty", "", false, ""},
      {"sixty thousand characters", longText, false, longText},
      {"controls kept past 255", std::string(300, 'a') + fixtures::kEmphasis1 + "b", true,
       std::string(300, 'a') + "\x06" "b"},
      {"controls left out past 255", std::string(300, 'a') + fixtures::kEmphasis1 + "b", false,
       std::string(300, 'a') + "b"},
      {"tabs as their blanks", std::string(500, '\t') + "x", false, std::string(4000, ' ') + "x"},
      {"dictionary entries", std::string(2000, static_cast<char>(130)), false, [] {
         std::string out;
         for (int i = 0; i < 2000; ++i) out += "entry";
         return out;
       }(), true},
      {"picture runs", fixtures::PictureCharLine({{'-', 200}, {'=', 200}}), false,
       std::string(200, '-') + std::string(200, '=')},
  };
  for (const WholeCase& c : cases) {
    FixtureDocument doc;
    doc.packed = c.packed;
    doc.dictionary[130] = "entry";
    doc.AddLine("before");
    doc.AddLine(c.stored);
    doc.AddLine("after");
    const Document document = doc.Build();
    const LineDecoder decoder(document);
    WholeLine whole(decoder);
    EXPECT_EQ(whole.Decode(2, c.keepControls), c.text) << c.name;
    // The buffer is kept: the next line comes out whole and alone.
    EXPECT_EQ(whole.Decode(3, c.keepControls), "after") << c.name;
    EXPECT_EQ(whole.Decode(4, c.keepControls), "") << c.name;
    // Up to the classic line buffer's room, the same text as FetchLine.
    const LineText classic = decoder.FetchLine(2, c.keepControls);
    EXPECT_EQ(whole.Decode(2, c.keepControls).substr(0, classic.size()), classic.view()) << c.name;
  }
}

ViewerHarness& Shown(ViewerHarness& h) {
  h.ShowFirstPage();
  return h;
}

struct OffsetCase {
  std::string name;
  std::string line3;  // the stored bytes of line 3 (in the window)
  std::uint8_t key;   // Tab or Right (extended)
  bool extended;
  int presses;
  int offset;  // after them
  std::uint8_t leftMargin = 0;
};

TEST(LongLine, TheColumnOffsetGoesOnWhileALongLineHasColumnsHidden) {
  const std::vector<OffsetCase> cases = {
      // 1000 columns: Tab stops where the last column shows at column 80.
      {"Tab on a long line", std::string(1000, 'x'), key::kTab, false, 200, 920},
      {"Right on a long line", std::string(1000, 'x'), scan::kRight, true, 1000, 913},
      {"with a margin", std::string(1000, 'x'), key::kTab, false, 200, 928, 8},
      // 255 characters (a tab counts as one) hold in a LineText: the classic
      // limit, whatever the width. Tab stops at 192 there, Right then Tab at 193.
      {"a line a LineText holds", std::string(255, '\t'), key::kTab, false, 200, 192},
      {"just longer than a LineText holds", std::string(256, 'x'), key::kTab, false, 200, 192},
      {"short lines", "short", key::kTab, false, 200, 192},
      {"Right on short lines", "short", scan::kRight, true, 300, 186},
  };
  for (const OffsetCase& c : cases) {
    FixtureDocument doc;
    doc.leftMargin = c.leftMargin;
    doc.AddLines(40);
    doc.lines[2] = c.line3;
    ViewerHarness h(doc.BuildBlocks());
    Shown(h);
    if (c.extended) {
      h.ExtendedKeys(c.key, c.presses);
    } else {
      h.Keys(c.key, c.presses);
    }
    h.Dispatch();
    EXPECT_EQ(h.state().columnOffset, c.offset) << c.name;
  }
}

TEST(LongLine, ItsLastColumnsShowAtTheRightEdgeWithoutAnEdgeMark) {
  FixtureDocument doc;
  doc.AddLines(40);
  doc.lines[2] = Numbered(1000);
  ViewerHarness h(doc.BuildBlocks());
  Shown(h);
  h.Keys(key::kTab, 200);
  h.Dispatch();
  // Columns 921..1000 of the line: the left mark over the first of them.
  EXPECT_EQ(h.Row(4), "\u00ab" + Numbered(1000).substr(921, 79)) << h.Dump();
  // The window moved off the long line: the offset stays, Tab goes no further.
  h.ExtendedKeys(scan::kPgDn, 1).Keys(key::kTab, 1);
  h.Dispatch();
  EXPECT_EQ(h.state().columnOffset, 920);
  h.Keys(key::kTab, 1);  // the offset lies past the classic limit: no line allows more
  h.Dispatch();
  EXPECT_EQ(h.state().columnOffset, 920);
}

TEST(LongLine, AKeptBookmarkPastTheClassicLimitFitsALongLine) {
  FixtureDocument doc;
  doc.AddLines(40);
  doc.lines[9] = std::string(1000, 'x');
  const DocumentBlocks blocks = doc.BuildBlocks();
  for (const auto& [column, kept] : std::vector<std::pair<int, bool>>{{900, true}, {921, false}}) {
    ViewerHarness h(blocks);
    h.scripted.bookmarks.kept[h.document.payloadChecksum()] = StoredBookmark{10, column};
    Shown(h);
    h.Key(key::kCtrlS);
    h.Dispatch();
    EXPECT_EQ(h.state().columnOffset, kept ? column : 0) << column;
  }
}

struct FitCase {
  std::string text;
  std::size_t width;
  std::string fitted;
};

TEST(FitAtWord, CutsAtTheLastWordThatLeavesRoomForTheDots) {
  const std::vector<FitCase> cases = {
      {"Short", 10, "Short"},
      {"Exactly ten", 11, "Exactly ten"},
      {"Git - fast, scalable, distributed", 24, "Git - fast, scalable,..."},
      {"Security notice: decompression", 22, "Security notice:..."},
      {"Words  with  blanks", 13, "Words..."},
      {"Averyveryverylongword", 10, "Averyve..."},
      {"Two words", 3, "Two"},
      {"Two words", 0, ""},
      {"", 5, ""},
  };
  for (const FitCase& c : cases) EXPECT_EQ(FitAtWord(c.text, c.width), c.fitted) << c.text << " in " << c.width;
}

}  // namespace
}  // namespace selfdoc
