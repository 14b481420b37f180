// The entry menu: preparing the entries, drawing the menu on its built-in
// screen or the document's picture, the selection and the quit box.

#include "menus/entry_menu.h"

#include <algorithm>
#include <string>

#include "menus/contents_keys.h"
#include "screen/keyboard.h"
#include "screen/resize_redraw.h"
#include "screen/video.h"
#include "viewer/fit_text.h"

namespace selfdoc {

namespace {

constexpr int kColumns = ScreenGrid::kColumns;
constexpr std::uint8_t kEsc = key::kEsc;
constexpr std::uint8_t kUpperHalfBlock = 223;
constexpr std::uint8_t kLowerHalfBlock = 220;
constexpr int kBannerMiddle = 41;
constexpr std::uint8_t kTitleForeground = 14;
// The marks of a scrolled column: entries above, entries below.
constexpr char kMoreAbove = 30;  // a triangle pointing up
constexpr char kMoreBelow = 31;  // a triangle pointing down
constexpr std::string_view kPrompt =
    " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";
// The quit box stands on the rows from one above its row to five below it.
constexpr int kQuitBoxAbove = 1;
constexpr int kQuitBoxBelow = 5;

// The banner holds three title lines at most, each cut at a word to the
// width inside the frame.
constexpr int kBannerLines = 3;
constexpr std::size_t kBannerLineColumns = 78;

int BannerLines(const Document& image) { return std::min(image.titleLineCount(), kBannerLines); }

// The rows the built-in screen's banner takes at the top (its title lines
// between two shaded rows); none on the document's own picture.
int BannerRows(const Document& image) {
  const int titles = BannerLines(image);
  return image.menuScreenFlag() == 0 && titles > 0 ? titles + 2 : 0;
}

}  // namespace

int EntryMenu::BannerRowsNow() const { return BannerRows(viewer_.document()); }

void EntryMenu::PrepareMenuEntries() {
  const RunSettings& settings = viewer_.state().settings;
  const int count = settings.menuEntryCount();
  state.menuEntryWidth = 0;
  for (int i = 1; i <= count; ++i) {
    std::string_view entry = settings.menuEntry(i);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    const std::string trimmed(entry);
    viewer_.SetMenuEntry(i, trimmed);
    state.menuEntryWidth = std::max(state.menuEntryWidth, ShownWidth(trimmed, settings.encoding));
  }
  for (int i = 1; i <= count; ++i) {
    viewer_.SetMenuEntry(i, FitToWidth(settings.menuEntry(i), state.menuEntryWidth, settings.encoding));
  }
}

MenuLayout EntryMenu::Layout() {
  const Document& image = viewer_.document();
  const RunSettings& settings = viewer_.state().settings;
  const int count = settings.menuEntryCount();
  const MenuScreen screen{viewer_.state().screenRows, BannerRows(image)};
  MenuLayout layout = WorkOutMenuLayout(count, state.menuEntryWidth, screen);
  if (layout.columns == 3 && state.menuEntryWidth > kThreeColumnEntryWidth) {
    // The entries share one width, so all of them are cut.
    for (int i = 1; i <= count; ++i) {
      viewer_.SetMenuEntry(i, FitToWidth(settings.menuEntry(i), kThreeColumnEntryWidth, settings.encoding));
    }
    state.menuEntryWidth = kThreeColumnEntryWidth;
    layout = WorkOutMenuLayout(count, state.menuEntryWidth, screen);
  }
  // Scrolled columns move from where they stood as little as shows the entry.
  layout.scroll = scroll_;
  layout.scroll = ScrollToShow(layout, state.menuSelection, count);
  scroll_ = layout.scroll;
  return layout;
}

bool EntryMenu::ShowMenu() {
  const Document& image = viewer_.document();
  if (image.menuEntryCount() < 2) return false;
  viewer_.port().BlinkOff(viewer_.state().displayType);
  viewer_.SetMenuStyle(KeptMenuStyle(viewer_.state().settings.menuStyle, viewer_.ColourDisplay()));
  colours_ = ChooseMenuColours(viewer_.state().settings.menuStyle, image, viewer_.ColourDisplay());
  if (Contents()) PrepareContents();
  bool accepted = false;
  {
    const RedrawOnResize redraw = viewer_.port().RedrawWhileOpen([this](const std::function<void()>& beneath) {
      beneath();
      DrawMenu();
    });
    accepted = RunSelection();
  }
  // An entry without a section of its own leads nowhere: the viewer stays as
  // after a cancel.
  const bool opened = accepted && state.menuSelection <= image.sectionCount();
  if (opened) {
    viewer_.ScrollTo(image.sectionStart(state.menuSelection));
  } else {
    viewer_.UpdateMark();
    viewer_.DrawWindow();
  }
  viewer_.DrawTitleAndStatus();
  return opened;
}

MenuOutcome EntryMenu::ActOnInput(const Keyboard::KeyOrMouse& input) {
  if (Contents()) {
    // The tree is drawn whole after every key: rows open, close and scroll.
    ContentsKeyContext context{state.menuSelection, tree_, std::max(1, layout_.lastRow - layout_.firstRow)};
    const MenuOutcome outcome =
        input.mouse ? ActOnContentsMouse(*input.mouse, ContentsEntryAt(input.mouse->column, input.mouse->row), context)
                    : ActOnContentsKey(Keyboard::UpperCaseKey(input.key), context);
    DrawMenu();
    return outcome;
  }
  const int count = viewer_.document().menuEntryCount();
  DrawEntry(state.menuSelection, colours_.normal);
  MenuKeyContext context{state.menuSelection, count, layout_};
  const MenuOutcome outcome = input.mouse
                                  ? ActOnMenuMouse(*input.mouse, EntryAt(input.mouse->column, input.mouse->row), context)
                                  : ActOnMenuKey(Keyboard::UpperCaseKey(input.key), context);
  if (ScrollToShow(layout_, state.menuSelection, count) != layout_.scroll) {
    DrawMenu();  // the columns scroll
  } else {
    DrawEntry(state.menuSelection, colours_.highlight);
  }
  return outcome;
}

bool EntryMenu::RunSelection() {
  ViewerPort& port = viewer_.port();
  for (;;) {
    DrawMenu();
    MenuOutcome outcome = MenuOutcome::kStay;
    while (outcome == MenuOutcome::kStay) outcome = ActOnInput(port.GetKeyOrMouse());
    switch (outcome) {
      case MenuOutcome::kAccept:
        port.HideCursor();
        return true;
      case MenuOutcome::kCancel:
        port.HideCursor();
        return false;
      case MenuOutcome::kQuit:
        Quit();
        return false;
      case MenuOutcome::kAskQuit:
        if (AskQuit()) Quit();
        BlankQuitBox();
        break;  // the whole menu again, the same entry highlighted
      case MenuOutcome::kStay:
        break;
    }
  }
}

void EntryMenu::DrawMenu() {
  const ViewerState& s = viewer_.state();
  ViewerPort& port = viewer_.port();
  port.FillRect({1, 1, kColumns, s.screenRows}, colours_.fg(), colours_.bg(), ' ');
  layout_ = Contents() ? ContentsLayout() : Layout();
  const bool picture = viewer_.document().menuScreenFlag() != 0;
  if (picture) {
    DrawPicture();
  } else {
    DrawBuiltInScreen();
  }
  if (Contents()) {
    DrawContents();
    if (quitBoxOpen_) DrawQuitBox();
    return;
  }
  const int count = viewer_.document().menuEntryCount();
  for (int i = 1; i <= count; ++i) DrawEntry(i, colours_.normal);
  DrawEntry(state.menuSelection, colours_.highlight);
  DrawScrollMarks();
  port.SetAttr(colours_.normal);
  if (!picture) viewer_.PutCentered(1, kColumns, s.screenRows, colours_.normal, kPrompt);
  if (quitBoxOpen_) DrawQuitBox();
}

void EntryMenu::DrawBuiltInScreen() {
  const ViewerState& s = viewer_.state();
  const Document& image = viewer_.document();
  ViewerPort& port = viewer_.port();
  port.DrawBox({1, 1, kColumns, s.screenRows}, colours_.fg(), colours_.bg(), 1);
  const int titles = BannerLines(image);
  if (titles == 0) return;
  const std::uint8_t style = viewer_.state().settings.menuStyle;
  const auto bannerRow = [&](int y, char middle) {
    const std::string row = MenuBanner(style, 1) + std::string(kBannerMiddle, middle) + MenuBanner(style, 2);
    port.PutString(1, y, colours_.normal, row);
  };
  bannerRow(1, static_cast<char>(kUpperHalfBlock));
  for (int i = 1; i <= titles; ++i) {
    bannerRow(i + 1, ' ');
    const std::string line = FitAtWord(image.titleLine(i), kBannerLineColumns, image.encoding());
    if (viewer_.Utf8Strings()) {
      viewer_.PutCenteredText(1, kColumns, i + 1, MakeAttr(kTitleForeground, colours_.bg()), line);
    } else {
      port.WriteCentered(1, kColumns, i + 1, kTitleForeground, colours_.bg(), line);
    }
  }
  bannerRow(titles + 2, static_cast<char>(kLowerHalfBlock));
}

// The lines stored after the manuscript, from the top row, at the left edge.
void EntryMenu::DrawPicture() {
  const int pictureLines = viewer_.document().menuScreenLines();
  for (int row = 1; row <= pictureLines && row <= viewer_.state().screenRows; ++row) viewer_.DrawPictureLine(row, row);
}

void EntryMenu::DrawScrollMarks() {
  const int count = viewer_.document().menuEntryCount();
  const int xs[] = {layout_.x1, layout_.x2, layout_.x3};
  for (int c = 1; c <= layout_.columns; ++c) {
    const auto mark = [&](int row, char glyph) {
      std::string text(static_cast<std::size_t>(state.menuEntryWidth), ' ');
      if (!text.empty()) text[text.size() / 2] = glyph;
      viewer_.port().PutString(xs[c - 1], row, colours_.normal, text);
    };
    if (MoreAbove(layout_, c, count)) mark(layout_.firstRow, kMoreAbove);
    if (MoreBelow(layout_, c, count)) mark(layout_.lastRow, kMoreBelow);
  }
}

void EntryMenu::DrawEntry(int s, TextAttr attr) {
  if (!EntryShown(layout_, s, viewer_.document().menuEntryCount())) return;
  const EntryPlace at = EntryPosition(layout_, s);
  if (viewer_.Utf8Strings()) {
    viewer_.port().PutText(at.x, at.y, attr, viewer_.state().settings.menuEntry(s));
  } else {
    viewer_.port().PutString(at.x, at.y, attr, viewer_.state().settings.menuEntry(s));
  }
}

int EntryMenu::EntryAt(int x, int y) const {
  const int count = viewer_.document().menuEntryCount();
  for (int s = 1; s <= count; ++s) {
    if (!EntryShown(layout_, s, count)) continue;
    const EntryPlace at = EntryPosition(layout_, s);
    const RunSettings& settings = viewer_.state().settings;
    const int width = ShownWidth(settings.menuEntry(s), settings.encoding);
    if (y == at.y && x >= at.x && x < at.x + width) return s;
  }
  return 0;
}

int EntryMenu::QuitBoxRow() const {
  const int rows = viewer_.state().screenRows;
  int y = rows / 2;
  if (BannerLines(viewer_.document()) < kBannerLines) --y;
  // Moved down clear of the banner, as far as the box still ends on the
  // screen's last row.
  const int clearOfBanner = BannerRows(viewer_.document()) + 1 + kQuitBoxAbove;
  return std::max(y, std::min(clearOfBanner, rows - kQuitBoxBelow));
}

void EntryMenu::DrawQuitBox() {
  ViewerPort& port = viewer_.port();
  const int y = QuitBoxRow();
  port.FillRect({21, y - kQuitBoxAbove, 61, y + kQuitBoxBelow}, colours_.fg(), colours_.bg(), ' ');
  port.DrawBox({21, y - kQuitBoxAbove, 61, y + kQuitBoxBelow}, colours_.fg(), colours_.bg(), 2);
  port.PutString(35, y + 2, colours_.normal, "Quit ? (Y/N)");
}

void EntryMenu::BlankQuitBox() {
  const int y = QuitBoxRow();
  viewer_.port().FillRect({21, y - kQuitBoxAbove, 61, y + kQuitBoxBelow}, colours_.fg(), colours_.bg(), ' ');
}

// Extended keys are passed over: PgDn reads as "Q" and must not end the
// program from here.
bool EntryMenu::AskQuit() {
  quitBoxOpen_ = true;
  DrawQuitBox();
  KeyCode key;
  do {
    key = Keyboard::UpperCaseKey(viewer_.port().GetKey());
  } while (key.extended || (key.code != kEsc && key.code != 'N' && key.code != 'Q' && key.code != 'Y'));
  quitBoxOpen_ = false;
  return key.code == 'Q' || key.code == 'Y';
}

void EntryMenu::Quit() {
  quitBoxOpen_ = false;
  viewer_.QuitProgram();
}

}  // namespace selfdoc
