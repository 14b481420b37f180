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

constexpr std::string_view kHelpFileName = "HELP.DOC";
constexpr std::size_t kHelpFilePathMax = 80;

}  // namespace

// A full path longer than the viewer keeps is passed over: cut, it would name
// another file. The search goes on along the list.
void FindHelpFile(Viewer& viewer) {
  ViewerState& state = viewer.state;
  const std::optional<std::string> pathVariable = viewer.services().environment.Variable("PATH");
  const std::string list = PathSearchList(pathVariable.value_or(""));
  state.helpFileFound = false;
  state.helpFilePath.clear();
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::optional<std::string> found =
        SearchFile(viewer.services().files, kHelpFileName, std::string_view(list).substr(start, end - start));
    if (found && found->size() <= kHelpFilePathMax) {
      state.helpFileFound = true;
      state.helpFilePath.assign(*found);
      return;
    }
    start = end + 1;
  }
}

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

void PrepareViewer(Viewer& viewer) {
  ViewerState& state = viewer.state;
  Screen& screen = viewer.screen();
  Document& image = viewer.image();

  state.savedTextAttr = screen.console.Attr();
  viewer.SetUpScreen();
  state.bookmarkLine = 0;
  viewer.decoder.currentVolume = 1;
  viewer.ChooseColourScheme();
  state.savedTextAttr = screen.console.Attr();
  state.lineCount = image.lineCountWord();
  state.columnOffset = 0;
  viewer.UseTextAttr();
  if (viewer.ColourDisplay()) {
    state.hitAttr = MakeAttr(0, 3);
    viewer.SetMessageAttr();
  } else {
    state.hitAttr = MakeAttr(0, 7);
    state.messageAttr = MakeAttr(15, 0);
  }
  if (Viewer::BackgroundOf(state.markAttr) == Viewer::BackgroundOf(state.textAttr)) state.markAttr = MakeAttr(7, 0);
  FindHelpFile(viewer);
  screen.windows.FillRect(1, 1, ScreenGrid::kColumns, state.screenRows, 7, 0, ' ');
  screen.windows.HideCursor();
  state.firstLine = 1;
  state.windowTop = 0;
  state.marginBlanks.assign(std::string(image.leftMargin(), ' '));
}

void StartViewer(Viewer& viewer) {
  PrepareViewer(viewer);
  // Documents with an entry menu start in the text as well until the menu
  // can be shown.
  viewer.DrawTitleAndStatus();
  viewer.DrawWindow();
}

void RestoreScreen(Viewer& viewer) { viewer.RestoreScreen(); }

void RunViewer(Services& services, Screen& screen, Document& document, const SwapHooks& hooks) {
  (void)hooks;
  Viewer viewer(services, screen, document);
  // The commands of search/, output/, menus/ and launch/ are bound here, to
  // objects made here, before the first key: viewer.commands.Bind(key, ...).
  Output output(viewer);
  output.BindCommands(viewer.commands);
  const KeyboardHandlers handlers(screen.keyboard, viewer);
  StartViewer(viewer);
  viewer.DispatchKeys();
  RestoreScreen(viewer);
}

}  // namespace selfdoc
