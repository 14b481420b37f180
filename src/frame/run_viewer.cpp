// The run of the viewer: StartViewer, the key loop, RestoreScreen.

#include "frame/run_viewer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "links/link_navigator.h"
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
  viewer.Prepare();
  // The rest of the search state starts as SearchState has it: no text, a
  // global scope, no hit.
  search.hitAttr = viewer.ColourDisplay() ? MakeAttr(0, 3) : MakeAttr(0, 7);
  search.currentHitAttr = viewer.ColourDisplay() ? MakeAttr(0, 6) : MakeAttr(0, 15);
  // The title line of a document with menu entries says whether there is
  // help (" F1, "): such a one looks at start, any other when H or F1 asks.
  if (viewer.document().menuEntryCount() > 0) FindHelpFile(viewer);
}

void StartViewer(Viewer& viewer, EntryMenu& menu, SearchState& search, std::optional<int> openAt) {
  PrepareViewer(viewer, search);
  menu.state.menuSelection = 1;
  menu.PrepareMenuEntries();
  if (openAt) {
    // No further down than End goes.
    const int lastTop = std::max(1, viewer.state().lineCount - viewer.PageStep());
    viewer.ScrollTo(std::clamp(*openAt, 1, lastTop));
    viewer.DrawTitleAndStatus();
  } else if (viewer.document().menuEntryCount() >= 2) {
    menu.ShowMenu();  // leads into the text
  } else {
    viewer.DrawTitleAndStatus();
    viewer.DrawWindow();
  }
}

void RestoreScreen(Viewer& viewer) { viewer.RestoreScreen(); }

void BindMenuCommands(Viewer& viewer, MenuCommands& menus) {
  // F10 and, with two or more entries, Esc come to the menu as M.
  viewer.BindCommand(KeyCode{'M', false}, [&menus] { menus.menu.ShowMenu(); });
  viewer.BindCommand(KeyCode{'H', false}, [&menus] { menus.help.ShowHelp(); });
  viewer.BindCommand(KeyCode{scan::kF1, true}, [&menus] { menus.help.ShowHelp(); });
  viewer.BindCommand(KeyCode{'I', false}, [&menus] { menus.help.ShowInfo(); });
}

void BindLaunchCommands(Viewer& viewer, LaunchCommands& launch) {
  viewer.BindCommand(KeyCode{'X', false}, [&launch] { launch.markers.SelectProgram(); });
}

void BindSearchCommands(Viewer& viewer, TextSearch& search) {
  // Enter comes to the table as R.
  viewer.BindCommand(KeyCode{'F', false}, [&search] { search.FindText(); });
  viewer.BindCommand(KeyCode{'R', false}, [&search] { search.RepeatSearch(); });
  viewer.BindCommand(KeyCode{key::kCtrlL, false}, [&search] { search.RepeatSearch(); });
  // A pager's keys: / and ? ask and search forward and backward, n and N
  // (as typed: their case matters) search again.
  using Direction = TextSearch::Direction;
  viewer.BindCommand(KeyCode{'/', false}, [&search] { search.FindDirected(Direction::kForward); });
  viewer.BindCommand(KeyCode{'?', false}, [&search] { search.FindDirected(Direction::kBackward); });
  viewer.BindExactCommand(KeyCode{'n', false}, [&search] { search.RepeatDirected(Direction::kForward); });
  viewer.BindExactCommand(KeyCode{'N', false}, [&search] { search.RepeatDirected(Direction::kBackward); });
  // Their matches lit in the window, the count on the status line, and Esc
  // to put them out.
  viewer.SetSearchHooks({[&search](int n, int r) { search.PaintMatches(n, r); },
                         [&search] { return search.MatchNote(); }, [&search] { return search.PutOutLights(); }});
}

void RunViewer(Services& services, Screen& screen, const Document& document, const SwapHooks& hooks) {
  Viewer viewer(services, screen, document);
  // The commands of search/, output/, menus/ and launch/ are bound here, to
  // objects made here, before the first key: viewer.BindCommand(key, ...).
  MenuCommands menus(viewer);
  BindMenuCommands(viewer, menus);
  TextSearch search(viewer);
  BindSearchCommands(viewer, search);
  Output output(viewer);
  output.BindCommands();
  LaunchCommands launch(viewer, hooks);
  BindLaunchCommands(viewer, launch);
  // Last: the links hand Tab, Shift-Tab, Enter and Backspace on to what
  // the keys did before where there is no link for them.
  LinkNavigator links(viewer);
  links.BindCommands();
  const KeyboardHandlers handlers(screen.keyboard, viewer);
  StartViewer(viewer, menus.menu, search.state, services.bookmarks.HandedOverLine());
  viewer.DispatchKeys();
  RestoreScreen(viewer);
}

}  // namespace selfdoc
