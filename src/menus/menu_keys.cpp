/*
 * Translates keys and mouse reports into a moved selection and an outcome for the caller to act
 * on. Keys are looked up in one table, whose handlers change the selection through the reference
 * in the context. The mouse path reuses the Up and Down handlers, so wheel and arrows wrap alike.
 */
#include "menus/menu_keys.h"

#include <algorithm>

namespace selfdoc {

namespace {

MenuOutcome Up(MenuKeyContext& c) {
  // Wraps from the first entry to the last: with 5 entries, 1 goes to 5.
  c.selection = c.selection <= 1 ? c.count : c.selection - 1;
  return MenuOutcome::kStay;
}
MenuOutcome Down(MenuKeyContext& c) {
  c.selection = c.selection >= c.count ? 1 : c.selection + 1;
  return MenuOutcome::kStay;
}
MenuOutcome First(MenuKeyContext& c) {
  c.selection = 1;
  return MenuOutcome::kStay;
}
MenuOutcome Last(MenuKeyContext& c) {
  c.selection = c.count;
  return MenuOutcome::kStay;
}
MenuOutcome Left(MenuKeyContext& c) {
  c.selection = ColumnLeft(c.layout, c.selection, c.count);
  return MenuOutcome::kStay;
}
MenuOutcome Right(MenuKeyContext& c) {
  // The target is capped at the count when the last column is shorter: with 21 entries in two
  // columns, 11 goes to 21.
  c.selection = ColumnRight(c.layout, c.selection, c.count);
  return MenuOutcome::kStay;
}
MenuOutcome Accept(MenuKeyContext&) { return MenuOutcome::kAccept; }
MenuOutcome Cancel(MenuKeyContext&) { return MenuOutcome::kCancel; }
MenuOutcome AskQuit(MenuKeyContext&) { return MenuOutcome::kAskQuit; }
MenuOutcome Quit(MenuKeyContext&) { return MenuOutcome::kQuit; }

// Keys match exactly, extended flag included, so letters are bound in upper case only.
constexpr MenuKeyBinding kBindings[] = {
    {Extended(scan::kUp), Up, "Up"},
    {Extended(scan::kDown), Down, "Down"},
    {Extended(scan::kHome), First, "Home"},
    {Extended(scan::kEnd), Last, "End"},
    {Extended(scan::kLeft), Left, "Left"},
    {Extended(scan::kRight), Right, "Right"},
    {Ordinary(key::kEnter), Accept, "Enter"},
    {Ordinary('C'), Cancel, "C"},
    {Ordinary(key::kEsc), AskQuit, "Esc"},
    {Ordinary('Q'), Quit, "Q"},
};

}  // namespace

std::span<const MenuKeyBinding> MenuKeyTable() { return kBindings; }

MenuOutcome ActOnMenuMouse(const MouseReport& report, int entryAt, MenuKeyContext& context) {
  switch (report.action) {
    case MouseReport::Action::kWheelUp:
      return Up(context);
    case MouseReport::Action::kWheelDown:
      return Down(context);
    case MouseReport::Action::kPress:
      break;
  }
  // Checked before the selection is written, so a press off the entries leaves the highlight
  // alone.
  if (entryAt < 1 || entryAt > context.count) return MenuOutcome::kStay;
  context.selection = entryAt;
  return MenuOutcome::kAccept;
}

MenuOutcome ActOnMenuKey(KeyCode key, MenuKeyContext& context) {
  const auto* binding =
      std::find_if(std::begin(kBindings), std::end(kBindings), [key](const MenuKeyBinding& b) { return b.key == key; });
  return binding == std::end(kBindings) ? MenuOutcome::kStay : binding->handler(context);
}

}  // namespace selfdoc
