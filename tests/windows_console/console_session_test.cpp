// The console's state saved when the viewer takes it and put back at its
// end, on a scripted console.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/windows/console_display.h"
#include "platform/windows/console_look.h"
#include "platform/windows/console_session.h"
#include "scripted_console.h"

namespace selfdoc {
namespace {

using testing::ScriptedConsole;

// A console with the shell's text on it, its cursor after the prompt.
ScriptedConsole ShellConsole() {
  // The window shows rows 10 to 34 of a 50-row buffer. Since its top is not 0, code that mixes up
  // window rows and buffer rows changes the wrong cells and fails the comparisons.
  ScriptedConsole console(80, 50, ConsoleRect{0, 10, 79, 34});
  console.Put(0, 10, u"C:\\Users\\reader> dir", 0x07);
  console.Put(0, 11, u" Volume in drive C has no label.", 0x0A);
  console.Put(0, 33, u"C:\\Users\\reader> guide", 0x07);
  // The prompt and the command take 22 characters, columns 0 to 21, so the cursor stands in the
  // column right after them.
  console.info.cursorX = 22;
  console.info.cursorY = 33;
  console.info.attr = 0x0A;
  console.cursor = ConsoleCursorInfo{25, true};
  return console;
}

// The display lives for one call, so two calls share nothing but the session and the console. Row
// 1 of the grid gets a shade character in a colour the shell's text does not use, so the drawing
// can't be mistaken for what was there.
void DrawOver(ConsoleSession& session) {
  ConsoleDisplay display(session, true);
  ScreenGrid grid(25);
  for (int x = 1; x <= 80; ++x) grid.SetCellAt(ScreenGrid::IndexOf(x, 1), ScreenCell{0xB1, 0x4E});
  display.Present(grid, CursorState{1, 1, 0, 0});
}

TEST(ConsoleSession, EverythingTheViewerChangesIsPutBack) {
  ScriptedConsole console = ShellConsole();
  // A copy of the whole console, cells and modes included, taken before the session's constructor
  // changes anything.
  const ScriptedConsole before = console;
  {
    ConsoleSession session(console, {});
    DrawOver(session);
    // Title and colour are changed behind the session's back, as a program might do; Restore must
    // return to the saved values and not merely undo its own changes.
    console.title = u"a program's title";
    console.info.attr = 0x4E;
    // Without this the test could pass with a display that draws nothing, as the cells would then
    // be equal all along.
    ASSERT_NE(console.cells, before.cells);
    session.Restore();
    EXPECT_FALSE(session.active());
  }
  EXPECT_EQ(console.cells, before.cells);
  EXPECT_EQ(console.info, before.info);
  EXPECT_EQ(console.cursor, before.cursor);
  EXPECT_EQ(console.inputMode, before.inputMode);
  EXPECT_EQ(console.outputMode, before.outputMode);
  EXPECT_EQ(console.title, before.title);
}

TEST(ConsoleSession, RestoreRunsOnceAndTheEndOfTheSessionRestoresToo) {
  ScriptedConsole console = ShellConsole();
  const ScriptedConsole before = console;
  {
    ConsoleSession session(console, {});
    // No call to Restore here: the destructor at the end of the block has to do the work.
    DrawOver(session);
  }
  EXPECT_EQ(console.cells, before.cells);
  ConsoleSession session(console, {});
  session.Restore();
  // What the shell writes after the viewer is not undone by a second restore.
  console.Put(0, 34, u"C:\\Users\\reader>", 0x07);
  const auto after = console.cells;
  session.Restore();
  EXPECT_EQ(console.cells, after);
}

TEST(ConsoleSession, KeysAreReadRawWithWindowEventsAndTheMouseOnlyWhenAsked) {
  using namespace console_mode;
  ScriptedConsole console = ShellConsole();
  {
    ConsoleSession session(console, {});
    EXPECT_EQ(console.inputMode, kWindowInput | kExtendedFlags | kQuickEdit)
        << "no processed input (Ctrl-C is a key), no line editing or echo; QuickEdit as it was";
  }
  {
    // This session starts from the mode that the first one's destructor put back. QuickEdit has to
    // go when the mouse is wanted, because with it on the console uses the mouse for selecting
    // text.
    ConsoleSession session(console, ConsoleSession::Options{true});
    EXPECT_EQ(console.inputMode, kWindowInput | kExtendedFlags | kMouseInput) << "the mouse is the viewer's";
  }
  EXPECT_EQ(console.inputMode, 0x01F7u);
}

TEST(ConsoleSession, AProgramRunBetweenGivesTheConsoleBackAndTheEndRestoresTheShellsText) {
  ScriptedConsole console = ShellConsole();
  const ScriptedConsole before = console;
  ConsoleSession session(console, {});
  DrawOver(session);
  session.Restore();  // handed over: the program sees the shell's console
  EXPECT_EQ(console.inputMode, before.inputMode);
  // Row 10 was already saved by the first DrawOver. Writing over it now shows whether Resume or
  // the second drawing takes a new copy, which would bring this text back at the end.
  console.Put(0, 10, u"the program's output", 0x07);
  session.Resume();
  EXPECT_TRUE(session.active());
  EXPECT_EQ(session.resumeCount(), 1);
  DrawOver(session);
  session.Restore();
  EXPECT_EQ(console.cells, before.cells) << "the shell's text from before the viewer, not the program's";
}

TEST(ConsoleSession, TheConsoleShowsTheDocumentsTitleWhileTheViewerHasIt) {
  ScriptedConsole console = ShellConsole();
  ConsoleSession::Options options;
  // The title comes in code page 437 bytes: 0x82 is e acute and 0xCD the double horizontal line.
  // The spaces at both ends and the control byte 0x01 are dropped, while the spaces between the
  // words stay.
  options.title = ConsoleTitleOf("  Caf\x82 \xCD Guide\x01 ");
  EXPECT_EQ(options.title, u"Caf\u00E9 \u2550 Guide");
  {
    ConsoleSession session(console, options);
    EXPECT_EQ(console.title, u"Caf\u00E9 \u2550 Guide");
    session.Restore();
    EXPECT_EQ(console.title, u"Command Prompt") << "a program run shows the reader's title";
    session.Resume();
    EXPECT_EQ(console.title, u"Caf\u00E9 \u2550 Guide");
  }
  EXPECT_EQ(console.title, u"Command Prompt");
  EXPECT_EQ(ConsoleTitleOf("   "), u"");
  ConsoleSession untitled(console, {});
  EXPECT_EQ(console.title, u"Command Prompt") << "no title: the reader's stays";
}

TEST(ConsoleSession, AResizeIsNotedOnceAndABufferMadeSmallerKeepsWhatFits) {
  ScriptedConsole console = ShellConsole();
  const ScriptedConsole before = console;
  ConsoleSession session(console, {});
  DrawOver(session);  // the rows of the window, 10 to 34, are kept
  EXPECT_FALSE(session.Measure());
  // The test plays the resize itself. Width and cells must change together, because the scripted
  // console finds a cell by y * width + x.
  console.info.width = 60;
  console.info.height = 40;
  console.info.window = ConsoleRect{0, 0, 59, 39};
  console.cells.assign(60 * 40, ConsoleCell{u'#', 0x07});
  EXPECT_TRUE(session.Measure());
  EXPECT_EQ(session.columns(), 60);
  // Measure notes the change and TakeResize hands it out once, clearing it, so one resize is not
  // acted on twice.
  EXPECT_TRUE(session.TakeResize());
  EXPECT_FALSE(session.TakeResize());
  session.Restore();
  EXPECT_EQ(console.Text(0, 10, 20), u"C:\\Users\\reader> dir");
  // The saved rows are 80 cells wide and the buffer is now 60, so each is cut at column 59. The
  // old cell is looked up with the old width: 34 * 80 + 59.
  EXPECT_EQ(console.At(59, 34), before.cells[static_cast<std::size_t>(34 * 80 + 59)]);
  EXPECT_EQ(console.At(59, 39).ch, u'#') << "a row the viewer never drew over is the console's own";
}

TEST(ConsoleSession, OnlyTheRowsDrawnOverAreKeptEachOnce) {
  // A default console: 120 columns, 9001 rows of buffer, the window at its
  // top.
  ScriptedConsole console(120, 9001, ConsoleRect{0, 0, 119, 29});
  console.Put(0, 0, u"C:\\Users\\reader> guide", 0x07);
  console.Put(0, 5000, u"far below", 0x0A);
  const ScriptedConsole before = console;
  ConsoleSession session(console, {});
  DrawOver(session);
  DrawOver(session);
  // Forgets the blocks written while drawing, so that what is counted next comes from Restore
  // alone.
  console.writes.clear();
  session.Restore();
  // One block back: the window's rows, not the whole buffer.
  ASSERT_EQ(console.writes.size(), 1u);
  // The block is the window's full 120 by 30 cells although the grid drawn is only 80 by 25, and
  // drawing twice does not add a second one.
  EXPECT_EQ(console.writes[0], (ConsoleRect{0, 0, 119, 29}));
  EXPECT_EQ(console.cells, before.cells);

  // A window moved down the buffer and drawn over: those rows are kept too,
  // and go back as a block of their own.
  session.Resume();
  console.info.window = ConsoleRect{0, 100, 119, 129};
  // The session has to measure again to learn that the window moved; the check of row 100 below
  // shows that the drawing followed it.
  session.Measure();
  DrawOver(session);
  EXPECT_EQ(console.At(0, 100).ch, u'\u2592');
  console.writes.clear();
  session.Restore();
  // Nothing was drawn at the top since Resume, yet its rows are written back too: the saved copy
  // outlives a Restore.
  EXPECT_EQ(console.writes, (std::vector<ConsoleRect>{{0, 0, 119, 29}, {0, 100, 119, 129}}));
  EXPECT_EQ(console.cells, before.cells);
  EXPECT_EQ(console.info.window, (ConsoleRect{0, 0, 119, 29})) << "the window is where the reader had it";
}

TEST(ConsoleSession, HandlesThatAreNotAConsoleAreRefused) {
  ScriptedConsole console = ShellConsole();
  // With this off, the scripted console fails the buffer and mode queries, as handles redirected
  // to a file would.
  console.isConsole = false;
  EXPECT_THROW(ConsoleSession(console, {}), std::runtime_error);
}

}  // namespace
}  // namespace selfdoc
