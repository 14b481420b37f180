#include "menus/menu_keys.h"

#include <algorithm>

namespace selfdoc {

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;

MenuOutcome Up(MenuKeyContext& c) {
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
  c.selection = ColumnRight(c.layout, c.selection, c.count);
  return MenuOutcome::kStay;
}
MenuOutcome Accept(MenuKeyContext&) { return MenuOutcome::kAccept; }
MenuOutcome Cancel(MenuKeyContext&) { return MenuOutcome::kCancel; }
MenuOutcome AskQuit(MenuKeyContext&) { return MenuOutcome::kAskQuit; }
MenuOutcome Quit(MenuKeyContext&) { return MenuOutcome::kQuit; }

constexpr MenuKeyBinding kBindings[] = {
    {ExtendedKeyPress(scan::kUp), Up, "Up"},
    {ExtendedKeyPress(scan::kDown), Down, "Down"},
    {ExtendedKeyPress(scan::kHome), First, "Home"},
    {ExtendedKeyPress(scan::kEnd), Last, "End"},
    {ExtendedKeyPress(scan::kLeft), Left, "Left"},
    {ExtendedKeyPress(scan::kRight), Right, "Right"},
    {OrdinaryKey(kEnter), Accept, "Enter"},
    {OrdinaryKey('C'), Cancel, "C"},
    {OrdinaryKey(kEsc), AskQuit, "Esc"},
    {OrdinaryKey('Q'), Quit, "Q"},
};

}  // namespace

std::span<const MenuKeyBinding> MenuKeyTable() { return kBindings; }

MenuOutcome ActOnMenuKey(KeyPress key, MenuKeyContext& context) {
  const auto* binding =
      std::find_if(std::begin(kBindings), std::end(kBindings), [key](const MenuKeyBinding& b) { return b.key == key; });
  return binding == std::end(kBindings) ? MenuOutcome::kStay : binding->handler(context);
}

}  // namespace selfdoc
