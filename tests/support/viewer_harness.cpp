/*
 * Wires the scripted services, a document and the viewer's parts together, then drives them from
 * queued keys. The key methods only fill the script; Dispatch, StartAndDispatch and RunWholeViewer
 * consume it inside scripted.Run and keep the result in outcome_. The reading methods look at the
 * screen's grid, so they show whatever the last drawing left there.
 */
#include "support/viewer_harness.h"

#include <stdexcept>
#include <utility>

#include "frame/run_viewer.h"

namespace selfdoc {

HarnessServices::HarnessServices(const HarnessOptions& options)
    : ScriptedServices(options.hostFiles, options.hostPrinter) {
  display.SetRowCount(options.rows);
  adapter.SetKind(options.adapter);
  adapter.SetEgaOrVga(options.egaOrVga);
  adapter.SetMode(options.videoMode);
  adapter.modeChanges.clear();  // the mode the test starts in is no change of the program's
  environment.parameters = options.parameters;
  for (const auto& [name, value] : options.environment) environment.variables[name] = value;
  if (options.helpFile) files.AddFile("/HELP.DOC", *options.helpFile);
}

Document LoadFixture(DocumentBlocks blocks) {
  LoadResult loaded = Document::Load(std::move(blocks));
  if (!loaded.document) throw std::runtime_error("fixture document refused: " + loaded.error);
  return std::move(*loaded.document);
}

// The blocks are loaded before the other constructor starts, so a refused fixture throws before
// any member exists.
ViewerHarness::ViewerHarness(DocumentBlocks blocks, const HarnessOptions& options)
    : ViewerHarness(LoadFixture(std::move(blocks)), options) {}

// Members are built in the order the class declares them, and each uses earlier ones: the screen
// needs configured services, the viewer needs screen and document, and menus and search need the
// viewer. Reordering the declarations would hand out objects not yet built.
ViewerHarness::ViewerHarness(Document loaded, const HarnessOptions& options)
    : scripted(options),
      document(std::move(loaded)),
      screen(scripted.services(), scripted.adapter),
      viewer(scripted.services(), screen, document),
      menus(viewer),
      search(viewer) {
  screen.video.InitVideo();
  screen.windows.InitWindows();
  screen.keyboard.InitKeyboard();
}

void ViewerHarness::PrepareState() { PrepareViewer(viewer, search.state); }

void ViewerHarness::ShowFirstPage() {
  PrepareState();
  viewer.DrawTitleAndStatus();
  viewer.DrawWindow();
}

ViewerHarness& ViewerHarness::Key(std::uint8_t code) {
  scripted.keys.PushKey(code);
  return *this;
}

ViewerHarness& ViewerHarness::Extended(std::uint8_t scanCode) {
  scripted.keys.PushExtended(scanCode);
  return *this;
}

ViewerHarness& ViewerHarness::Text(std::string_view text) {
  scripted.keys.PushText(text);
  return *this;
}

ViewerHarness& ViewerHarness::Keys(std::uint8_t code, int count) {
  for (int i = 0; i < count; ++i) Key(code);
  return *this;
}

ViewerHarness& ViewerHarness::ExtendedKeys(std::uint8_t scanCode, int count) {
  for (int i = 0; i < count; ++i) Extended(scanCode);
  return *this;
}

RunOutcome ViewerHarness::Dispatch() {
  outcome_ = scripted.Run([this] { viewer.DispatchKeys(); });
  return outcome_;
}

// The namespace must be spelled out here and in BindSearchCommands: inside the class the plain
// name finds the member, which takes no arguments.
void ViewerHarness::BindMenuCommands() { selfdoc::BindMenuCommands(viewer, menus); }

void ViewerHarness::BindSearchCommands() { selfdoc::BindSearchCommands(viewer, search); }

RunOutcome ViewerHarness::StartAndDispatch() {
  // Start-up runs inside the scripted run too, so keys read by an entry menu come from the same
  // queue as those for the loop.
  outcome_ = scripted.Run([this] {
    StartViewer(viewer, menus.menu, search.state);
    viewer.DispatchKeys();
  });
  return outcome_;
}

RunOutcome ViewerHarness::RunWholeViewer() {
  // RunViewer is given the screen and document but not this harness's viewer, menus or search.
  // Rows can be read back afterwards as usual, while state() still refers to the harness's own
  // viewer.
  outcome_ = scripted.Run([this] { RunViewer(scripted.services(), screen, document, SwapHooks{}); });
  return outcome_;
}

std::string ViewerHarness::Row(int y, bool keepTrailing) const {
  return RowText(screen.grid, y, 1, ScreenGrid::kColumns, keepTrailing);
}

std::string ViewerHarness::Attrs(int y, const AttrLegend& legend) const {
  return RowAttrs(screen.grid, y, legend);
}

::testing::AssertionResult ViewerHarness::RowsAre(int firstRow, const std::vector<std::string>& expected) const {
  ::testing::AssertionResult result = RowsEqual(screen.grid, firstRow, expected);
  // The whole screen is added only on a mismatch, so passing checks don't pay for drawing it.
  if (!result) result << "\n" << Dump();
  return result;
}

std::string ViewerHarness::Dump(int first, int last) const { return RenderScreen(screen.grid, first, last); }

}  // namespace selfdoc
