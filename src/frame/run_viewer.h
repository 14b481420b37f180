#pragma once
// The run of the viewer: StartViewer, the key loop, RestoreScreen. The entry
// sequence calls RunViewer once the screen services have been started.

#include <optional>

#include "document/document.h"
#include "launch/launch_commands.h"
#include "launch/swap_hooks.h"
#include "menus/help_file.h"
#include "menus/menu_commands.h"
#include "platform/services.h"
#include "screen/screen.h"
#include "search/text_search.h"
#include "viewer/viewer.h"

namespace selfdoc {

// Runs the viewer on document until the reader quits with Q; ends the process
// itself (through services.process) when the reader quits otherwise.
void RunViewer(Services& services, Screen& screen, const Document& document, const SwapHooks& hooks);

// Prepares the screen, the viewer's state and the first display: the window
// at openAt when a run before handed its line over (cut to the lines there
// are), else the entry menu when the document has two or more entries, else
// the first page. Ends the process with code 0 when the command-line colour
// parameter is refused, and when the reader quits from the menu.
void StartViewer(Viewer& viewer, EntryMenu& menu, SearchState& search, std::optional<int> openAt = std::nullopt);

// StartViewer up to the first display: the screen set up and blanked, the
// colours chosen (the hit colour among them), the state filled from the
// document.
void PrepareViewer(Viewer& viewer, SearchState& search);

// Binds the keys of the entry menu (M; F10 and Esc come to it as M), the help
// screen (H, F1) and the information screen (I) in the viewer's command table.
void BindMenuCommands(Viewer& viewer, MenuCommands& menus);

// Binds X to the program markers of launch.
void BindLaunchCommands(Viewer& viewer, LaunchCommands& launch);

// Binds find (F) and repeat (R, Enter, Ctrl-L) in the viewer's command table.
void BindSearchCommands(Viewer& viewer, TextSearch& search);

// Gives the screen back to the shell (Viewer::RestoreScreen).
void RestoreScreen(Viewer& viewer);

}  // namespace selfdoc
