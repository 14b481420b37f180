#pragma once
// A scenario fixture for the viewer: a fixture document, the scripted services,
// a Screen and a Viewer, wired as the entry sequence wires them. Tests set the
// viewer up (like start-up, or through the real RunViewer), queue keys, run the
// key loop and read the screen back as text and attributes.
//
//   ViewerHarness h(std::move(builder).Take());
//   h.ShowFirstPage();
//   h.Extended(scan::kPgDn).Key('B');
//   h.Dispatch();                       // until the keys run out
//   EXPECT_TRUE(h.RowsAre(2, {...})) << h.Dump();

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/document_blocks.h"
#include "menus/menu_commands.h"
#include "platform/display.h"
#include "platform/screen_grid.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "search/text_search.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"
#include "support/viewer_test_access.h"
#include "viewer/viewer.h"

namespace selfdoc {

struct HarnessOptions {
  int rows = 25;  // 25, 43 or 50
  AdapterKind adapter = AdapterKind::kVgaColour;
  bool egaOrVga = true;
  std::uint8_t videoMode = 3;
  std::vector<std::string> parameters;             // the command line
  std::map<std::string, std::string> environment;  // PATH and the like
  // Puts "/HELP.DOC" (the current directory is "/") with this text in place.
  std::optional<std::string> helpFile;
  // The host's own files or printer instead of the memory ones; they must
  // outlive the harness.
  FileSystem* hostFiles = nullptr;
  Printer* hostPrinter = nullptr;

  static HarnessOptions WithRows(int rows) {
    HarnessOptions o;
    o.rows = rows;
    return o;
  }
  // A monochrome adapter in mode 7.
  static HarnessOptions Monochrome(int rows = 25) {
    HarnessOptions o;
    o.rows = rows;
    o.adapter = AdapterKind::kMda;
    o.egaOrVga = false;
    o.videoMode = 7;
    return o;
  }
};

// The scripted services, configured before the Screen is made from them (the
// grid takes its row count from the display).
struct HarnessServices : ScriptedServices {
  explicit HarnessServices(const HarnessOptions& options);
};

// Loads blocks as a Document; a refused fixture is a broken test, so it throws
// with the loader's message.
Document LoadFixture(DocumentBlocks blocks);

class ViewerHarness {
 public:
  explicit ViewerHarness(DocumentBlocks blocks, const HarnessOptions& options = {});
  // A document loaded already (a version-2 fixture, say).
  explicit ViewerHarness(Document loaded, const HarnessOptions& options = {});
  ViewerHarness(const ViewerHarness&) = delete;
  ViewerHarness& operator=(const ViewerHarness&) = delete;

  HarnessServices scripted;
  Document document;
  Screen screen;
  Viewer viewer;
  MenuCommands menus;
  TextSearch search;

  // The viewer's state, to be set up by a test (see viewer_test_access.h).
  ViewerState& state() { return ViewerTestAccess::State(viewer); }
  const ScreenGrid& grid() const { return screen.grid; }

  // The program's own start-up without the first display: screen set-up,
  // colours (command-line parameter included), lineCount, the help file search
  // (the options' HELP.DOC lies in the current directory), marginBlanks,
  // firstLine 1, a blank screen.
  void PrepareState();
  // PrepareState, then the title and status lines and the window from line 1.
  void ShowFirstPage();
  // Binds the keys of the menu, help and information screens to menus, as
  // RunViewer does.
  void BindMenuCommands();
  // Binds find and repeat to search, as RunViewer does.
  void BindSearchCommands();
  // The program's own StartViewer on this viewer and menu (which opens the
  // entry menu of a document with two or more entries), then the key loop
  // until Q, the end of the script or the end of the program.
  RunOutcome StartAndDispatch();

  // Keys for the script.
  ViewerHarness& Key(std::uint8_t code);
  ViewerHarness& Extended(std::uint8_t scanCode);
  ViewerHarness& Text(std::string_view text);
  ViewerHarness& Enter() { return Key(key::kEnter); }
  ViewerHarness& Esc() { return Key(key::kEsc); }
  // The same ordinary key or extended key count times.
  ViewerHarness& Keys(std::uint8_t code, int count);
  ViewerHarness& ExtendedKeys(std::uint8_t scanCode, int count);

  // Runs DispatchKeys until Q, the end of the script or the end of the program.
  RunOutcome Dispatch();
  // Runs the whole viewer (StartViewer, the key loop, RestoreScreen).
  RunOutcome RunWholeViewer();
  // The outcome of the last Dispatch or RunWholeViewer.
  const RunOutcome& outcome() const { return outcome_; }

  // Row y as UTF-8, trailing blanks cut (keepTrailing keeps all 80 columns).
  std::string Row(int y, bool keepTrailing = false) const;
  ScreenCell Cell(int x, int y) const { return screen.grid.Cell(x, y); }
  TextAttr AttrAt(int x, int y) const { return Cell(x, y).attr; }
  // Row y's attributes, one letter per cell through legend.
  std::string Attrs(int y, const AttrLegend& legend) const;
  // Rows from firstRow on read as expected; the failure prints the screen.
  ::testing::AssertionResult RowsAre(int firstRow, const std::vector<std::string>& expected) const;
  // The screen as a block a person can read, for failure messages.
  std::string Dump(int first = 1, int last = -1) const;

 private:
  RunOutcome outcome_;
};

}  // namespace selfdoc
