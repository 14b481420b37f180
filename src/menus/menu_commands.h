#pragma once
// The commands of this layer, as the frame creates them once per viewer: the
// entry menu (M, F10, Esc with two or more entries, and at start-up), the help
// screen (H, F1) and the information screen (I).

#include "menus/entry_menu.h"
#include "menus/help_screens.h"
#include "viewer/viewer.h"

namespace selfdoc {

struct MenuCommands {
  explicit MenuCommands(Viewer& viewer) : menu(viewer), help(viewer) {}

  EntryMenu menu;
  HelpScreens help;
};

}  // namespace selfdoc
