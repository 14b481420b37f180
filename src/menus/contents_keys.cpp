/*
 * Turns a key or mouse report into a move of the highlight or a change of the tree, and returns
 * the outcome that tells the caller to stay, accept, cancel or quit. Keys find their handler in
 * one table, and the wheel calls the same handlers as Up and Down. Moves are worked out in rows:
 * the selected entry becomes its row, the row is moved, and the result becomes an entry again, so
 * hidden entries are skipped.
 */
#include "menus/contents_keys.h"

#include <algorithm>

namespace selfdoc {

namespace {

// The highlight to row r of the rows shown.
MenuOutcome ToRow(ContentsKeyContext& c, int r) {
  // std::clamp needs its upper bound to be at least 1, so an empty tree leaves the selection
  // alone.
  if (c.tree.rowCount() > 0) c.selection = c.tree.EntryOnRow(std::clamp(r, 1, c.tree.rowCount()));
  return MenuOutcome::kStay;
}
int Row(const ContentsKeyContext& c) { return c.tree.RowOf(c.selection); }

// Row 0, a hidden selection, counts as the top here: Up then goes to the last row and Down to the
// first.
MenuOutcome Up(ContentsKeyContext& c) { return ToRow(c, Row(c) <= 1 ? c.tree.rowCount() : Row(c) - 1); }
MenuOutcome Down(ContentsKeyContext& c) { return ToRow(c, Row(c) >= c.tree.rowCount() ? 1 : Row(c) + 1); }
MenuOutcome First(ContentsKeyContext& c) { return ToRow(c, 1); }
MenuOutcome Last(ContentsKeyContext& c) { return ToRow(c, c.tree.rowCount()); }
// Pages stop at the ends instead of wrapping: from row 3 with pageRows 5, row -2 is clamped to 1.
MenuOutcome PageUp(ContentsKeyContext& c) { return ToRow(c, Row(c) - std::max(1, c.pageRows)); }
MenuOutcome PageDown(ContentsKeyContext& c) { return ToRow(c, Row(c) + std::max(1, c.pageRows)); }
MenuOutcome OpenOrIn(ContentsKeyContext& c) {
  if (c.tree.IsOpen(c.selection)) {
    c.selection += 1;  // the first subsection follows its parent
  } else {
    c.tree.Open(c.selection);
  }
  return MenuOutcome::kStay;
}
MenuOutcome CloseOrOut(ContentsKeyContext& c) {
  if (c.tree.IsOpen(c.selection)) {
    c.tree.Close(c.selection);
  } else if (const int parent = c.tree.ParentOf(c.selection); parent > 0) {
    // At the top level the parent is 0, which must not become the selection.
    c.selection = parent;
  }
  return MenuOutcome::kStay;
}
MenuOutcome Accept(ContentsKeyContext&) { return MenuOutcome::kAccept; }
MenuOutcome Cancel(ContentsKeyContext&) { return MenuOutcome::kCancel; }
MenuOutcome AskQuit(ContentsKeyContext&) { return MenuOutcome::kAskQuit; }
MenuOutcome Quit(ContentsKeyContext&) { return MenuOutcome::kQuit; }

constexpr ContentsKeyBinding kBindings[] = {
    {Extended(scan::kUp), Up, "Up"},
    {Extended(scan::kDown), Down, "Down"},
    {Extended(scan::kHome), First, "Home"},
    {Extended(scan::kEnd), Last, "End"},
    {Extended(scan::kPgUp), PageUp, "PgUp"},
    {Extended(scan::kPgDn), PageDown, "PgDn"},
    {Extended(scan::kRight), OpenOrIn, "Right"},
    {Ordinary('+'), OpenOrIn, "+"},
    {Extended(scan::kLeft), CloseOrOut, "Left"},
    {Ordinary('-'), CloseOrOut, "-"},
    {Ordinary(key::kEnter), Accept, "Enter"},
    {Ordinary('C'), Cancel, "C"},
    {Ordinary(key::kEsc), AskQuit, "Esc"},
    {Ordinary('Q'), Quit, "Q"},
};

}  // namespace

std::span<const ContentsKeyBinding> ContentsKeyTable() { return kBindings; }

MenuOutcome ActOnContentsKey(KeyCode key, ContentsKeyContext& context) {
  const auto* binding = std::find_if(std::begin(kBindings), std::end(kBindings),
                                     [key](const ContentsKeyBinding& b) { return b.key == key; });
  return binding == std::end(kBindings) ? MenuOutcome::kStay : binding->handler(context);
}

MenuOutcome ActOnContentsMouse(const MouseReport& report, int entryAt, ContentsKeyContext& context) {
  switch (report.action) {
    case MouseReport::Action::kWheelUp:
      return Up(context);
    case MouseReport::Action::kWheelDown:
      return Down(context);
    case MouseReport::Action::kPress:
      break;
  }
  // An entryAt of 0 has row 0 too, so one test covers a press beside the entries and a hidden
  // entry.
  if (context.tree.RowOf(entryAt) == 0) return MenuOutcome::kStay;
  context.selection = entryAt;
  return MenuOutcome::kAccept;
}

}  // namespace selfdoc
