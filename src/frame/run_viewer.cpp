// The run of the viewer: StartViewer, the key loop, RestoreScreen.

#include "frame/run_viewer.h"

#include <optional>
#include <string>

#include "output/output.h"
#include "platform/files.h"
#include "screen/video.h"
#include "viewer/viewer.h"

namespace selfdoc {

namespace {

// Connects the keyboard's resize and break calls to a viewer for as long as it
// lives, also when the program ends by unwinding out of the key loop.
class KeyboardHandlers {
 public:
  KeyboardHandlers(Keyboard& keyboard, Viewer& viewer) : keyboard_(keyboard) {
    keyboard_.SetResizeHandler([&viewer] { viewer.Resized(); });
    keyboard_.SetBreakHandler([&viewer] { viewer.RestoreScreen(); });
  }
  ~KeyboardHandlers() {
    keyboard_.SetResizeHandler(nullptr);
    keyboard_.SetBreakHandler(nullptr);
  }
  KeyboardHandlers(const KeyboardHandlers&) = delete;
  KeyboardHandlers& operator=(const KeyboardHandlers&) = delete;

 private:
  Keyboard& keyboard_;
};

}  // namespace

void PrepareViewer(Viewer& viewer, SearchState& search) {
  ViewerState& state = viewer.state;
  Screen& screen = viewer.screen();
  Document& image = viewer.image();

  state.savedTextAttr = screen.console.Attr();
  viewer.SetUpScreen();
  state.bookmarkLine = 0;
  viewer.ChooseColourScheme();
  state.savedTextAttr = screen.console.Attr();
  state.lineCount = image.lineCountWord();
  viewer.RecallBookmark();
  state.columnOffset = 0;
  viewer.UseTextAttr();
  // The rest of the search state starts as SearchState has it: no text, a
  // global scope, no hit.
  if (viewer.ColourDisplay()) {
    search.hitAttr = MakeAttr(0, 3);
    viewer.SetMessageAttr();
  } else {
    search.hitAttr = MakeAttr(0, 7);
    state.messageAttr = MakeAttr(15, 0);
  }
  if (Viewer::BackgroundOf(state.markAttr) == Viewer::BackgroundOf(state.textAttr)) state.markAttr = MakeAttr(7, 0);
  // The title line of a document with menu entries says whether there is
  // help (" F1, "): such a one looks at start, any other when H or F1 asks.
  if (image.menuEntryCount() > 0) FindHelpFile(viewer);
  screen.windows.FillRect(1, 1, ScreenGrid::kColumns, state.screenRows, 7, 0, ' ');
  screen.windows.HideCursor();
  state.firstLine = 1;
  state.windowTop = 0;
  state.marginBlanks.assign(std::string(image.leftMargin(), ' '));
}

void StartViewer(Viewer& viewer, EntryMenu& menu, SearchState& search) {
  PrepareViewer(viewer, search);
  menu.state.menuSelection = 1;
  menu.PrepareMenuEntries();
  if (viewer.image().menuEntryCount() >= 2) {
    menu.ShowMenu();  // leads into the text
  } else {
    viewer.DrawTitleAndStatus();
    viewer.DrawWindow();
  }
}

void RestoreScreen(Viewer& viewer) { viewer.RestoreScreen(); }

void BindMenuCommands(Viewer& viewer, MenuCommands& menus) {
  CommandTable& commands = viewer.commands;
  // F10 and, with two or more entries, Esc come to the menu as M.
  commands.Bind(KeyCode{'M', false}, [&menus] { menus.menu.ShowMenu(); });
  commands.Bind(KeyCode{'H', false}, [&menus] { menus.help.ShowHelp(); });
  commands.Bind(KeyCode{scan::kF1, true}, [&menus] { menus.help.ShowHelp(); });
  commands.Bind(KeyCode{'I', false}, [&menus] { menus.help.ShowInfo(); });
}

void BindLaunchCommands(Viewer& viewer, LaunchCommands& launch) {
  viewer.commands.Bind(KeyCode{'X', false}, [&launch] { launch.markers.SelectProgram(); });
}

void BindSearchCommands(Viewer& viewer, TextSearch& search) {
  CommandTable& commands = viewer.commands;
  // Enter comes to the table as R.
  commands.Bind(KeyCode{'F', false}, [&search] { search.FindText(); });
  commands.Bind(KeyCode{'R', false}, [&search] { search.RepeatSearch(); });
  commands.Bind(KeyCode{key::kCtrlL, false}, [&search] { search.RepeatSearch(); });
}

void RunViewer(Services& services, Screen& screen, Document& document, const SwapHooks& hooks) {
  Viewer viewer(services, screen, document);
  // The commands of search/, output/, menus/ and launch/ are bound here, to
  // objects made here, before the first key: viewer.commands.Bind(key, ...).
  MenuCommands menus(viewer);
  BindMenuCommands(viewer, menus);
  TextSearch search(viewer);
  BindSearchCommands(viewer, search);
  Output output(viewer);
  output.BindCommands(viewer.commands);
  LaunchCommands launch(viewer, hooks);
  BindLaunchCommands(viewer, launch);
  const KeyboardHandlers handlers(screen.keyboard, viewer);
  StartViewer(viewer, menus.menu, search.state);
  viewer.DispatchKeys();
  RestoreScreen(viewer);
}

}  // namespace selfdoc
