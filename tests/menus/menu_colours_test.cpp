// The entry menu's colours by menu style and display, the banner's shading,
// and the menu drawn over the document's own picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/menu_colours.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;
using fixtures::MenuDocument;

// The colours expected for a menu style: normal covers the entries, the frame and the blank
// screen, highlight the chosen entry.
struct StyleCase {
  std::uint8_t menuStyle;
  TextAttr normal;
  TextAttr highlight;
  std::uint8_t storedStyle;  // the style afterwards
};

// Three entries "Entry 1".."Entry 3" on rows 13 to 15 from column 38.
void ExpectMenuColours(const ViewerHarness& h, TextAttr normal, TextAttr highlight) {
  // The labels are seven characters wide, so columns 38 and 44 are the two ends of the highlight.
  // Entry 1 is highlighted because no key has been pressed yet.
  EXPECT_EQ(h.AttrAt(38, 13), highlight) << h.Dump();
  EXPECT_EQ(h.AttrAt(44, 13), highlight);
  EXPECT_EQ(h.AttrAt(38, 14), normal);
  EXPECT_TRUE(RectHasAttr(h.grid(), 2, 16, 79, 24, normal)) << "the blank screen";
  EXPECT_EQ(h.AttrAt(1, 1), normal) << "the frame";
}

// Up to 50 the last digit picks the scheme, with 0 counting as ten: 44 gives scheme 4, while 0, 20
// and 50 give scheme 10. The number itself stays stored. Above 50 the style is replaced by 1, so
// 51 and 255 are read back as 1.
TEST(MenuColours, StylesPickOneOfTenSchemesOnAColourDisplay) {
  const std::vector<StyleCase> cases = {
      {1, 0x2E, 0x4F, 1},                          // the document's own pair
      {2, MakeAttr(7, 0), MakeAttr(0, 3), 2},
      {3, MakeAttr(7, 0), MakeAttr(0, 4), 3},
      {4, MakeAttr(15, 4), MakeAttr(0, 3), 4},
      {5, MakeAttr(15, 2), MakeAttr(2, 0), 5},
      {6, MakeAttr(2, 0), MakeAttr(0, 7), 6},
      {7, MakeAttr(2, 0), MakeAttr(0, 2), 7},
      {8, MakeAttr(15, 6), MakeAttr(0, 14), 8},
      {9, MakeAttr(15, 9), MakeAttr(15, 0), 9},
      {10, MakeAttr(15, 9), MakeAttr(0, 15), 10},
      {0, MakeAttr(15, 9), MakeAttr(0, 15), 0},
      {20, MakeAttr(15, 9), MakeAttr(0, 15), 20},
      {30, MakeAttr(15, 9), MakeAttr(0, 15), 30},
      {40, MakeAttr(15, 9), MakeAttr(0, 15), 40},
      {50, MakeAttr(15, 9), MakeAttr(0, 15), 50},
      {44, MakeAttr(15, 4), MakeAttr(0, 3), 44},
      {51, 0x2E, 0x4F, 1},                         // above 50: style 1, kept
      {255, 0x2E, 0x4F, 1},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("menuStyle " + std::to_string(c.menuStyle));
    FixtureDocument doc = MenuDocument(3);
    doc.menuStyle = c.menuStyle;
    // Style 1 takes its colours from these two fields. The other schemes must ignore them, so they
    // are set for every case.
    doc.customMenuAttr = 0x2E;
    doc.customMenuHighlightAttr = 0x4F;
    ViewerHarness h(doc.BuildBlocks());
    // No keys are scripted, so the run ends at the start-up menu's first wait and leaves the menu
    // on the screen to be examined.
    EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);
    ExpectMenuColours(h, c.normal, c.highlight);
    EXPECT_EQ(h.viewer.state().settings.menuStyle, c.storedStyle);
    EXPECT_FALSE(h.scripted.display.Blinking()) << "bit 7 is a bright background";
  }
}

// Style 55 is the telling case: a colour display would replace it by 1, a monochrome one leaves it
// alone.
TEST(MenuColours, MonochromeHasOnePairAndKeepsTheStyle) {
  for (const std::uint8_t style : std::initializer_list<std::uint8_t>{1, 4, 10, 55}) {
    SCOPED_TRACE("menuStyle " + std::to_string(style));
    FixtureDocument doc = MenuDocument(3);
    doc.menuStyle = style;
    ViewerHarness h(doc.BuildBlocks(), HarnessOptions::Monochrome());
    h.StartAndDispatch();
    ExpectMenuColours(h, MakeAttr(15, 0), MakeAttr(0, 7));
    EXPECT_EQ(h.viewer.state().settings.menuStyle, style);
  }
}

// A glyph is several bytes in UTF-8, so it is appended as a string. A count of zero gives an empty
// string.
std::string Repeat(const std::string& glyph, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

// The left side is 20 cells wide and the right 19. In the shaded form that is 11 + 5 + 3 + 1 and 1
// + 3 + 5 + 10, darkening towards the title. The cases sit on the edges of the ranges: 10 is still
// shaded, 11 is plain light, 20 light and 21 medium, 40 dark and 41 full.
TEST(MenuColours, BannerSidesFollowTheStyle) {
  const std::string light = "\u2591", medium = "\u2592", dark = "\u2593", full = "\u2588";
  struct BannerCase {
    std::uint8_t style;
    std::string left;
    std::string right;
  };
  const std::vector<BannerCase> cases = {
      {0, Repeat(light, 11) + Repeat(medium, 5) + Repeat(dark, 3) + full,
       full + Repeat(dark, 3) + Repeat(medium, 5) + Repeat(light, 10)},
      {10, Repeat(light, 11) + Repeat(medium, 5) + Repeat(dark, 3) + full,
       full + Repeat(dark, 3) + Repeat(medium, 5) + Repeat(light, 10)},
      {11, Repeat(light, 20), Repeat(light, 19)},
      {20, Repeat(light, 20), Repeat(light, 19)},
      {21, Repeat(medium, 20), Repeat(medium, 19)},
      {31, Repeat(dark, 20), Repeat(dark, 19)},
      {40, Repeat(dark, 20), Repeat(dark, 19)},
      {41, Repeat(full, 20), Repeat(full, 19)},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE("menuStyle " + std::to_string(c.style));
    // The second argument picks the side, 1 for left and 2 for right. The result is in code page
    // 437 and is converted before it is compared with the Unicode glyphs.
    EXPECT_EQ(Cp437ToUtf8(MenuBanner(c.style, 1)), c.left);
    EXPECT_EQ(Cp437ToUtf8(MenuBanner(c.style, 2)), c.right);
  }
}

// Since a monochrome display keeps styles above 50, 60 and 200 reach the banner unchanged and must
// still draw full blocks.
TEST(MenuColours, MonochromeStylesAboveFortyDrawFullBlockSides) {
  for (const std::uint8_t style : std::initializer_list<std::uint8_t>{45, 60, 200}) {
    SCOPED_TRACE("menuStyle " + std::to_string(style));
    FixtureDocument doc = MenuDocument(3);
    doc.menuStyle = style;
    doc.bannerLines = {"Banner"};
    ViewerHarness h(doc.BuildBlocks(), HarnessOptions::Monochrome());
    h.StartAndDispatch();
    // One title line makes a banner of three rows, with a row above and a row below the title.
    for (int y = 1; y <= 3; ++y) {
      const std::string row = h.Row(y);
      // The full block takes three bytes in UTF-8, so 20 cells are the first 60 bytes and the 19
      // cells on the right are the last 57.
      EXPECT_EQ(row.substr(0, 3 * 20), Repeat("\u2588", 20)) << h.Dump(1, 3);
      EXPECT_EQ(row.substr(row.size() - 3 * 19), Repeat("\u2588", 19)) << h.Dump(1, 3);
    }
    EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 20, 3, MakeAttr(15, 0)));
  }
}

TEST(MenuPicture, EntriesStandOnTheLinesAfterTheManuscript) {
  FixtureDocument doc = MenuDocument(3);
  doc.bannerLines = {"No banner over a picture"};
  doc.menuScreenLines = {"Picture row one", "", "Picture row three"};
  ViewerHarness h(doc.BuildBlocks());
  h.ShowFirstPage();
  // ShowMenu is called directly, without the start-up path, so its entries have to be prepared
  // first.
  h.menus.menu.PrepareMenuEntries();
  h.state().columnOffset = 5;  // the picture is drawn from its first column all the same
  EXPECT_EQ(h.scripted.Run([&h] { h.menus.menu.ShowMenu(); }).kind, RunOutcome::Kind::kScriptExhausted);

  EXPECT_TRUE(h.RowsAre(1, {"Picture row one", "", "Picture row three", ""}));
  // The range takes in the empty second line, which is coloured over its full width like the
  // others.
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 1, 80, 3, h.state().textAttr)) << "the lines as the viewer draws them";
  // No frame, banner or prompt; the entries on top of the blank screen.
  EXPECT_EQ(h.Row(13), std::string(37, ' ') + "Entry 1") << h.Dump();
  EXPECT_EQ(h.Row(15), std::string(37, ' ') + "Entry 3");
  EXPECT_EQ(h.Row(25), "");
  // Rows 4 to 12 lie between the three picture lines and the first entry on row 13. They carry the
  // menu's normal colour, not that of the text.
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 4, 80, 12, MakeAttr(15, 9)));
  EXPECT_TRUE(RectHasAttr(h.grid(), 1, 25, 80, 25, MakeAttr(15, 9)));
  EXPECT_EQ(h.AttrAt(38, 13), MakeAttr(0, 15));
  EXPECT_EQ(h.state().columnOffset, 5) << "kept";
}

// Of 30 lines the last five do not fit. Row 1 still holding the first line shows that the surplus
// was dropped and did not scroll the screen.
TEST(MenuPicture, LinesPastTheScreenAreLeftOut) {
  FixtureDocument doc = MenuDocument(2);
  for (int i = 1; i <= 30; ++i) doc.menuScreenLines.push_back("Picture " + std::to_string(i));
  ViewerHarness h(doc.BuildBlocks());
  EXPECT_EQ(h.StartAndDispatch().kind, RunOutcome::Kind::kScriptExhausted);
  EXPECT_EQ(h.Row(1), "Picture 1");
  EXPECT_EQ(h.Row(25), "Picture 25");
  EXPECT_EQ(h.grid().rows(), 25);
}

}  // namespace
}  // namespace selfdoc
