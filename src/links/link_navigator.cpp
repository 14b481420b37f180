// Moving between the window's links, following them, and the way back.

#include "links/link_navigator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/key_codes.h"
#include "screen/video.h"

namespace selfdoc {

LinkNavigator::LinkNavigator(Viewer& viewer) : viewer_(viewer) {}

void LinkNavigator::BindCommands() {
  // Each key keeps what it did before (Tab and Shift-Tab shift the text by
  // 8 columns, Enter repeats the search) wherever there is no link for it.
  const auto bindOver = [this](KeyCode key, bool (LinkNavigator::*use)()) {
    CommandTable::Command before = viewer_.BoundCommand(key);
    viewer_.BindCommand(key, [this, use, before = std::move(before)] {
      if (!(this->*use)() && before) before();
    });
  };
  bindOver(Ordinary(key::kTab), &LinkNavigator::SelectNext);
  bindOver(Extended(scan::kShiftTab), &LinkNavigator::SelectPrevious);
  bindOver(Ordinary(key::kBackspace), &LinkNavigator::GoBack);
  bindOver(Extended(scan::kAltLeft), &LinkNavigator::GoBack);
  // Enter reaches the table as R, which stays find's repeat: it is bound as
  // typed, and hands on to R.
  viewer_.BindExactCommand(Ordinary(key::kEnter), [this] {
    if (FollowSelected()) return;
    if (const CommandTable::Command repeat = viewer_.BoundCommand(Ordinary('R'))) repeat();
  });
  viewer_.SetLinkHooks({[this](int n, int r) { Paint(n, r); },
                        [this](const MouseReport& report) { return Click(report); }});
}

void LinkNavigator::ChooseColours() {
  const TextAttr text = viewer_.state().textAttr;
  const auto fg = static_cast<std::uint8_t>(text & 0x0F);
  const auto bg = static_cast<std::uint8_t>(text >> 4);
  // A colour of its own: the first of these that is neither the text's
  // colour nor its background's; on a monochrome display underlined (the
  // adapter's attribute 1 on black), or bright on another background.
  std::uint8_t linkFg = bg == 0 ? 1 : 15;
  if (viewer_.ColourDisplay()) {
    for (const int candidate : {11, 14, 10, 15, 12}) {
      if (candidate != fg && (candidate & 0x07) != (bg & 0x07)) {
        linkFg = static_cast<std::uint8_t>(candidate);
        break;
      }
    }
  }
  linkAttr = MakeAttr(linkFg, bg);
  // Reversed: the link's colours the other way round (black on white on a
  // monochrome display).
  selectedAttr = viewer_.ColourDisplay()
                     ? MakeAttr(static_cast<std::uint8_t>(bg & 0x07), static_cast<std::uint8_t>(linkFg & 0x07))
                     : MakeAttr(0, 7);
}

int LinkNavigator::RowOf(int line) const { return line - viewer_.state().windowTop + 1; }

std::optional<LinkNavigator::Shown> LinkNavigator::ShownColumns(const LinkRecord& link) const {
  const ViewerState& s = viewer_.state();
  if (link.line < s.firstLine || link.line > viewer_.LastVisibleLine()) return std::nullopt;
  const int shift = viewer_.document().leftMargin() - s.columnOffset;
  const int columns = viewer_.port().TextWindowColumns();
  // Column 1 holds the left edge's mark while columns are hidden.
  const int leftmost = s.columnOffset > 0 ? 2 : 1;
  const int first = std::max(link.firstColumn + shift, leftmost);
  const int last = std::min(link.lastColumn + shift, columns);
  if (first > last) return std::nullopt;
  return Shown{first, last};
}

bool LinkNavigator::InWindow(std::size_t index) const {
  const std::span<const LinkRecord> links = viewer_.document().links();
  return index < links.size() && ShownColumns(links[index]).has_value();
}

std::vector<std::size_t> LinkNavigator::LinksInWindow() const {
  const std::span<const LinkRecord> links = viewer_.document().links();
  const int first = viewer_.state().firstLine;
  // The links are kept by line, then column: from the first on the window's
  // first line on.
  const auto from = std::lower_bound(links.begin(), links.end(), first,
                                     [](const LinkRecord& link, int line) { return link.line < line; });
  std::vector<std::size_t> shown;
  const int last = viewer_.LastVisibleLine();
  for (auto it = from; it != links.end() && it->line <= last; ++it) {
    if (ShownColumns(*it)) shown.push_back(static_cast<std::size_t>(it - links.begin()));
  }
  return shown;
}

void LinkNavigator::RedrawLineOf(std::optional<std::size_t> index) {
  const std::span<const LinkRecord> links = viewer_.document().links();
  if (!index || *index >= links.size()) return;
  const int line = links[*index].line;
  if (line >= viewer_.state().firstLine && line <= viewer_.LastVisibleLine()) viewer_.DrawLine(line, RowOf(line));
}

void LinkNavigator::Select(std::optional<std::size_t> index) {
  const std::optional<std::size_t> before = selected_;
  selected_ = index;
  RedrawLineOf(before);
  RedrawLineOf(selected_);
}

bool LinkNavigator::SelectNext() {
  const std::vector<std::size_t> shown = LinksInWindow();
  if (shown.empty()) return false;
  const auto after = selected_ && InWindow(*selected_) ? std::upper_bound(shown.begin(), shown.end(), *selected_)
                                                       : shown.begin();
  Select(after == shown.end() ? shown.front() : *after);
  return true;
}

bool LinkNavigator::SelectPrevious() {
  const std::vector<std::size_t> shown = LinksInWindow();
  if (shown.empty()) return false;
  if (!selected_ || !InWindow(*selected_)) {
    Select(shown.back());
    return true;
  }
  const auto at = std::lower_bound(shown.begin(), shown.end(), *selected_);
  Select(at == shown.begin() ? shown.back() : *(at - 1));
  return true;
}

bool LinkNavigator::FollowSelected() {
  if (!selected_ || !InWindow(*selected_)) return false;
  return Follow(*selected_);
}

bool LinkNavigator::Follow(std::size_t index) {
  const Document& document = viewer_.document();
  const LinkRecord& link = document.links()[index];
  if (link.section < 0 || link.section > document.sectionCount()) return false;  // leads nowhere
  if (link.section == 0) {
    // An outside address is only shown; the terminal's own hyperlink (or
    // the reader) opens it.
    Select(index);
    viewer_.ShowMessage("Address: <" + PrintableAddress(link.address) + ">");
    return true;
  }
  const ViewerState& s = viewer_.state();
  if (history_.size() == kHistoryLimit) history_.erase(history_.begin());
  history_.push_back(Place{s.firstLine, s.columnOffset, index});
  selected_.reset();
  viewer_.ShowAt(document.sectionStart(link.section), 0);
  return true;
}

bool LinkNavigator::GoBack() {
  if (history_.empty()) return false;
  const Place place = history_.back();
  history_.pop_back();
  selected_ = place.selected;
  viewer_.ShowAt(place.firstLine, place.columnOffset);
  return true;
}

bool LinkNavigator::Click(const MouseReport& report) {
  const ViewerState& s = viewer_.state();
  if (report.row < 2 || report.row > s.screenRows - 1) return false;
  const int line = s.windowTop + report.row - 1;
  for (const LinkRecord& link : viewer_.document().LinksOnLine(line)) {
    const std::optional<Shown> shown = ShownColumns(link);
    if (!shown || report.column < shown->firstX || report.column > shown->lastX) continue;
    const std::size_t index = static_cast<std::size_t>(&link - viewer_.document().links().data());
    return Follow(index);
  }
  return false;
}

void LinkNavigator::Paint(int n, int r) {
  if (viewer_.document().links().empty()) return;
  ChooseColours();  // the scheme may have changed since the last line
  const std::span<const LinkRecord> onLine = viewer_.document().LinksOnLine(n);
  const std::span<const LinkRecord> all = viewer_.document().links();
  ViewerPort& port = viewer_.port();
  for (const LinkRecord& link : onLine) {
    const std::optional<Shown> shown = ShownColumns(link);
    if (!shown) continue;
    const auto index = static_cast<std::size_t>(&link - all.data());
    const TextAttr attr = selected_ == index ? selectedAttr : linkAttr;
    for (int x = shown->firstX; x <= shown->lastX; ++x) port.PutWindowAttr(x, r, attr);
  }
  UpdateHyperlinks();
}

void LinkNavigator::AddHyperlinksOfLine(int n, int r, std::vector<GridHyperlink>& out) const {
  const std::span<const LinkRecord> all = viewer_.document().links();
  for (const LinkRecord& link : viewer_.document().LinksOnLine(n)) {
    if (link.section != 0 || link.address.empty()) continue;
    const std::optional<Shown> shown = ShownColumns(link);
    // The terminal's hyperlinks cover the 80 columns of the grid.
    if (!shown || shown->firstX > ScreenGrid::kColumns) continue;
    const auto index = static_cast<std::size_t>(&link - all.data());
    out.push_back(GridHyperlink{r, shown->firstX, std::min(shown->lastX, ScreenGrid::kColumns),
                                selected_ == index ? selectedAttr : linkAttr, std::string(link.address)});
  }
}

void LinkNavigator::UpdateHyperlinks() {
  const ViewerState& s = viewer_.state();
  // Made again for the whole window: a scroll moves the rows of every line
  // but draws only the one it brings in.
  spans_.clear();
  for (int n = s.firstLine; n <= viewer_.LastVisibleLine(); ++n) AddHyperlinksOfLine(n, RowOf(n), spans_);
  viewer_.port().SetHyperlinks(spans_);
}

}  // namespace selfdoc
