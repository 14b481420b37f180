#pragma once
// The keys of the entry menu's selection: a table from key to one small
// handler each. Keys not in the table are ignored.

#include <span>

#include "menus/menu_layout.h"
#include "platform/key_codes.h"
#include "platform/key_source.h"

namespace selfdoc {

// What the selection does after a key.
enum class MenuOutcome { kStay, kAccept, kCancel, kAskQuit, kQuit };

// What a handler may read and move: the highlighted entry, from 1.
struct MenuKeyContext {
  int& selection;
  int count;
  const MenuLayout& layout;
};

using MenuKeyHandler = MenuOutcome (*)(MenuKeyContext&);

struct MenuKeyBinding {
  KeyCode key;
  MenuKeyHandler handler;
  const char* name;  // for people: "Up", "Enter"
};

std::span<const MenuKeyBinding> MenuKeyTable();

// Runs the handler of key (upper-cased); kStay for a key without one.
MenuOutcome ActOnMenuKey(KeyCode key, MenuKeyContext& context);

// The wheel moves the highlight as Up and Down do, a notch an entry; a press
// on an entry (entryAt, 0 for none) highlights and accepts it, a press
// anywhere else does nothing.
MenuOutcome ActOnMenuMouse(const MouseReport& report, int entryAt, MenuKeyContext& context);

}  // namespace selfdoc
