#pragma once
// The document's links in the text window: drawn in a colour of their own,
// one of them selected (reversed) by Tab and Shift-Tab while the window shows
// a link, followed with Enter or a click: to its section, with the place left
// kept in a history that Backspace and Alt-Left go back through, or, for an
// outside address, the address shown on the status row. Nothing is ever run
// to open an address; a terminal that takes OSC 8 hyperlinks gets the
// address's spans as such (GridHyperlink), and opens them itself.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "document/link_record.h"
#include "platform/hyperlink.h"
#include "platform/screen_grid.h"
#include "viewer/command_table.h"
#include "viewer/viewer.h"

namespace selfdoc {

class LinkNavigator {
 public:
  explicit LinkNavigator(Viewer& viewer);
  LinkNavigator(const LinkNavigator&) = delete;
  LinkNavigator& operator=(const LinkNavigator&) = delete;

  // Binds Tab, Shift-Tab, Enter, Backspace and Alt-Left, each handing the key
  // on to what was bound to it before where there is no link for it, and
  // sets the viewer's link hooks. Bound after the other layers' keys.
  void BindCommands();

  // The colours, from the viewer's text colour as it is now (Paint takes
  // them afresh for each line it paints).
  void ChooseColours();

  // Tab and Shift-Tab: the next (or previous) link the window shows selected,
  // around from the last to the first; false when it shows none.
  bool SelectNext();
  bool SelectPrevious();
  // Enter: follows the selected link while the window shows it; false when
  // there is none to follow.
  bool FollowSelected();
  // Backspace: the place before the last jump again; false with no jump.
  bool GoBack();
  // A mouse press on a link the window shows follows it.
  bool Click(const MouseReport& report);
  // Paints line n's links on screen row r (the viewer's link overlay).
  void Paint(int n, int r);

  // The link selected (an index into the document's links), if any.
  std::optional<std::size_t> selected() const { return selected_; }
  std::size_t historySize() const { return history_.size(); }
  // The history keeps this many jumps; the oldest go first.
  static constexpr std::size_t kHistoryLimit = 100;

  TextAttr linkAttr = 0x03;
  TextAttr selectedAttr = 0x30;

 private:
  struct Place {
    int firstLine;
    int columnOffset;
    std::optional<std::size_t> selected;
  };
  // The first and last screen column at which link shows now, if it shows.
  struct Shown {
    int firstX;
    int lastX;
  };
  std::optional<Shown> ShownColumns(const LinkRecord& link) const;
  // The links the window shows, in reading order, as indexes.
  std::vector<std::size_t> LinksInWindow() const;
  bool InWindow(std::size_t index) const;
  int RowOf(int line) const;
  void Select(std::optional<std::size_t> index);
  void RedrawLineOf(std::optional<std::size_t> index);
  bool Follow(std::size_t index);
  // The hyperlink spans of the window as drawn now.
  void UpdateHyperlinks();
  void AddHyperlinksOfLine(int n, int r, std::vector<GridHyperlink>& out) const;

  Viewer& viewer_;
  std::optional<std::size_t> selected_;
  std::vector<Place> history_;
  std::vector<GridHyperlink> spans_;
};

}  // namespace selfdoc
