// The entry menu as a table of contents: one column of the entries shown by
// the tree, each indented by its depth behind a mark ("+" closed, "-" open),
// cut at a word to the column's width, scrolling with marks as the columns
// do; the bottom row shows the highlighted entry's whole heading where its row
// cuts it, else the prompt.

#include <algorithm>
#include <string>

#include "menus/entry_menu.h"
#include "viewer/fit_text.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr int kIndentPerLevel = 2;
constexpr char kMoreAbove = 30;
constexpr char kMoreBelow = 31;
constexpr std::string_view kContentsPrompt =
    " Arrows select, +/- or Right/Left open and close, Enter, <C>ancel, Q quits ";
// A heading on the bottom row keeps a column clear at either end.
constexpr std::size_t kStatusHeadingColumns = kColumns - 2;

// The rows the menu's window holds on a screen of screenRows, before the
// first layout: what the tree opens to fit at first.
int WindowRowsOf(const MenuLayout& layout) { return layout.lastRow - layout.firstRow + 1; }

}  // namespace

void EntryMenu::PrepareContents() {
  const RunSettings& settings = viewer_.state().settings;
  if (!treeMade_) {
    tree_ = ContentsTree(settings.levels);
    tree_.OpenToFit(WindowRowsOf(ContentsLayout()));
    treeMade_ = true;
  }
  state.menuSelection = std::clamp(state.menuSelection, 1, std::max(1, tree_.count()));
  tree_.Reveal(state.menuSelection);
}

MenuLayout EntryMenu::ContentsLayout() {
  MenuLayout layout = WorkOutContentsLayout(tree_.rowCount(), MenuScreen{viewer_.state().screenRows, BannerRowsNow()});
  layout.scroll = scroll_;
  layout.scroll = ScrollToShow(layout, tree_.RowOf(state.menuSelection), tree_.rowCount());
  scroll_ = layout.scroll;
  return layout;
}

std::string EntryMenu::ContentsRowText(int s) const {
  const int indent = kIndentPerLevel * tree_.DepthOf(s);
  std::string text(static_cast<std::size_t>(indent), ' ');
  text += tree_.HasChildren(s) ? (tree_.IsOpen(s) ? '-' : '+') : ' ';
  text += ' ';
  const int room = std::max(0, kContentsWidth - static_cast<int>(text.size()));
  const RunSettings& settings = viewer_.state().settings;
  text += FitAtWord(settings.heading(s), static_cast<std::size_t>(room), settings.encoding);
  return FitToWidth(text, kContentsWidth, settings.encoding);
}

void EntryMenu::DrawContentsRow(int r, TextAttr attr) {
  if (!EntryShown(layout_, r, tree_.rowCount())) return;
  const int s = tree_.EntryOnRow(r);
  const EntryPlace at = EntryPosition(layout_, r);
  // The indentation stays in the normal colour; the bar starts at the mark.
  const std::string text = ContentsRowText(s);
  const std::size_t indent = static_cast<std::size_t>(kIndentPerLevel * tree_.DepthOf(s));
  viewer_.port().PutString(at.x, at.y, colours_.normal, text.substr(0, indent));
  if (viewer_.Utf8Strings()) {
    viewer_.port().PutText(at.x + static_cast<int>(indent), at.y, attr, text.substr(indent));
  } else {
    viewer_.port().PutString(at.x + static_cast<int>(indent), at.y, attr, text.substr(indent));
  }
}

void EntryMenu::DrawContents() {
  const int rows = tree_.rowCount();
  const int selected = tree_.RowOf(state.menuSelection);
  for (int r = 1; r <= rows; ++r) DrawContentsRow(r, r == selected ? colours_.highlight : colours_.normal);
  const auto mark = [this](int row, char glyph) {
    std::string text(static_cast<std::size_t>(kContentsWidth), ' ');
    text[text.size() / 2] = glyph;
    viewer_.port().PutString(layout_.x1, row, colours_.normal, text);
  };
  if (MoreAbove(layout_, 1, rows)) mark(layout_.firstRow, kMoreAbove);
  if (MoreBelow(layout_, 1, rows)) mark(layout_.lastRow, kMoreBelow);
  viewer_.port().SetAttr(colours_.normal);
  DrawContentsStatusRow();
}

void EntryMenu::DrawContentsStatusRow() {
  const int row = viewer_.state().screenRows;
  const std::string_view heading = viewer_.state().settings.heading(state.menuSelection);
  const bool cut = ContentsRowText(state.menuSelection).find(heading) == std::string::npos;
  if (cut) {
    const std::string whole = " " + FitAtWord(heading, kStatusHeadingColumns, viewer_.document().encoding()) + " ";
    if (viewer_.Utf8Strings()) {
      viewer_.PutCenteredText(1, kColumns, row, colours_.normal, whole);
    } else {
      viewer_.PutCentered(1, kColumns, row, colours_.normal, whole);
    }
  } else if (viewer_.document().menuScreenFlag() == 0) {
    viewer_.PutCentered(1, kColumns, row, colours_.normal, kContentsPrompt);
  }
}

int EntryMenu::ContentsEntryAt(int x, int y) const {
  if (x < layout_.x1 || x >= layout_.x1 + kContentsWidth) return 0;
  for (int r = 1; r <= tree_.rowCount(); ++r) {
    if (EntryShown(layout_, r, tree_.rowCount()) && EntryPosition(layout_, r).y == y) return tree_.EntryOnRow(r);
  }
  return 0;
}

}  // namespace selfdoc
