// What a key costs on a real terminal: the viewer on the terminal backend,
// its bytes counted. A one-line scroll sends about the new line, never a
// redrawn screen.

#include <gtest/gtest.h>

#include <string>

#include "platform/pipe_terminal.h"
#include "support/image_builder.h"
#include "support/scripted_backend.h"
#include "support/viewer_harness.h"
#include "viewer/viewer.h"

namespace selfdoc {
namespace {

// Lines as wide as the window: a redrawn screen would send some 1,800 bytes.
std::string WideLine(int n) {
  std::string line = "Line " + std::to_string(n) + " ";
  line.resize(78, static_cast<char>('a' + n % 26));
  return line;
}

TEST(ScrollBudget, OneLineDownSendsAboutTheNewLine) {
  testing::PipeTerminal terminal("xterm-256color");
  ScriptedServices scripted;
  Services services{*terminal.display, scripted.keys,    scripted.clock,  scripted.files,
                    scripted.environment, scripted.exits, scripted.process, scripted.shell,
                    scripted.printer,    scripted.programs.services, scripted.bookmarks};
  fixtures::FixtureDocument doc;
  for (int n = 1; n <= 100; ++n) doc.AddLine(WideLine(n));
  Document document = LoadFixture(doc.BuildBlocks());
  Screen screen(services, scripted.adapter);
  screen.video.InitVideo();
  screen.windows.InitWindows();
  screen.keyboard.InitKeyboard();
  Viewer viewer(services, screen, document);
  viewer.Prepare();
  viewer.DrawTitleAndStatus();
  viewer.DrawWindow();
  screen.console.Present();
  const std::string first = terminal.TakeOutput();
  ASSERT_GT(first.size(), 1500u) << "the first screen goes out whole";

  const int rows = viewer.state().screenRows;
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE("Down " + std::to_string(step));
    viewer.LineDown();
    screen.console.Present();
    const std::string out = terminal.TakeOutput();
    const std::string newLine = WideLine(rows - 2 + step);
    EXPECT_NE(out.find(newLine), std::string::npos) << ::testing::PrintToString(out);
    // The new line, the scroll and the status line's figure: a few dozen
    // bytes besides the line itself.
    EXPECT_LE(out.size(), newLine.size() + 64) << ::testing::PrintToString(out);
  }
}

}  // namespace
}  // namespace selfdoc
