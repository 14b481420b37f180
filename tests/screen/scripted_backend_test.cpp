// The scripted backend and the screen text form that every screen test leans on.

#include "support/scripted_backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/cp437.h"
#include "platform/path_search.h"
#include "support/screen_text.h"

namespace selfdoc {
namespace {

// Keys come out in the order they were queued, and characters and extended codes share one queue.
TEST(ScriptedKeysTest, QueueOrderAndExhaustion) {
  ScriptedKeys keys;
  keys.PushText("ab");
  keys.PushExtended(0x3B);
  EXPECT_EQ(keys.Pending(), 3u);
  EXPECT_EQ(keys.WaitKey().key.code, 'a');
  EXPECT_EQ(keys.WaitKey().key.code, 'b');
  const KeyEvent f1 = keys.WaitKey();
  EXPECT_EQ(f1.key.code, 0x3B);
  EXPECT_TRUE(f1.key.extended);
  EXPECT_FALSE(keys.KeyWaiting());
  EXPECT_THROW(keys.WaitKey(), ScriptExhausted);
  // The wait that found nothing is counted as well: three keys and one failure.
  EXPECT_EQ(keys.waitCount, 4);
}

// A pause lets a test drive code that polls before it waits: the poll reports nothing although a
// key is queued behind the pause.
TEST(ScriptedKeysTest, APauseHidesTheQueueFromPollsUntilTheNextWait) {
  ScriptedKeys keys;
  keys.PushPause();
  keys.PushKey(27);
  EXPECT_FALSE(keys.KeyWaiting());
  // The pause isn't counted here, just the key behind it.
  EXPECT_EQ(keys.Pending(), 1u);
  EXPECT_EQ(keys.WaitKey().key.code, 27);
  keys.PushPause();
  // A pause is no key, so a wait that finds nothing else behind it ends the script.
  EXPECT_THROW(keys.WaitKey(), ScriptExhausted);
}

// The new height belongs to the moment the event is read. The display keeps its 25 rows while the
// event is still queued, so code under test can't see the change early.
TEST(ScriptedKeysTest, ResizeChangesTheDisplayWhenRead) {
  MemoryDisplay display;
  ScriptedKeys keys(&display);
  keys.PushResize(50);
  EXPECT_EQ(display.RowCount(), 25);
  EXPECT_EQ(keys.WaitKey().kind, KeyEvent::Kind::kResize);
  EXPECT_EQ(display.RowCount(), 50);
}

TEST(ScriptedServicesTest, RunReportsHowTheProgramEnded) {
  ScriptedServices scripted;
  int handlers = 0;
  scripted.exits.Push([&] { ++handlers; });
  EXPECT_EQ(scripted.Run([] {}).kind, RunOutcome::Kind::kReturned);
  EXPECT_EQ(scripted.Run([&] { scripted.keys.WaitKey(); }).kind, RunOutcome::Kind::kScriptExhausted);
  // Neither a plain return nor a script that ran out goes through the exit chain. Only the Exit
  // call below does, which raises the count to 1.
  EXPECT_EQ(handlers, 0);
  const RunOutcome ended = scripted.Run([&] { scripted.services().process.Exit(3); });
  EXPECT_EQ(ended.kind, RunOutcome::Kind::kProgramEnded);
  EXPECT_EQ(ended.exitCode, 3);
  EXPECT_EQ(handlers, 1);  // the exit chain ran
}

// Time here is the sum of the requested delays, 1500 + 20 = 1520, and each request is kept in
// order so that a test can check the single pauses too.
TEST(ScriptedServicesTest, ClockAdvancesOnlyByDelays) {
  ScriptedServices scripted;
  scripted.services().clock.Delay(1500);
  scripted.services().clock.Delay(20);
  EXPECT_EQ(scripted.clock.elapsedMilliseconds, 1520);
  EXPECT_EQ(scripted.clock.delays, (std::vector<int>{1500, 20}));
}

TEST(ScriptedServicesTest, EnvironmentVariablesAndParameters) {
  ScriptedServices scripted;
  scripted.environment.variables["PATH"] = "/bin";
  scripted.environment.parameters = {"7"};
  EXPECT_EQ(scripted.services().environment.Variable("PATH"), "/bin");
  // Names are compared with their case, so "path" doesn't find PATH. A variable that isn't set
  // gives nullopt, not an empty string.
  EXPECT_EQ(scripted.services().environment.Variable("path"), std::nullopt);
  EXPECT_EQ(scripted.services().environment.Parameters(), (std::vector<std::string>{"7"}));
}

// A file's life through Create, OpenAppend and OpenRead, with one pointer taking over each newly
// opened file.
TEST(MemoryFileSystemTest, WriteThenReadLines) {
  MemoryFileSystem files;
  std::unique_ptr<TextFile> file;
  ASSERT_EQ(files.Create("out.txt", file), kOk);
  EXPECT_EQ(file->Write("one\r\ntwo\n"), kOk);
  EXPECT_EQ(file->Close(), kOk);
  // Content gives the bytes as written, CR included, and the relative name was created in the
  // root, where a new file system starts.
  EXPECT_EQ(files.Content("/out.txt"), "one\r\ntwo\n");
  ASSERT_EQ(files.OpenAppend("out.txt", file), kOk);
  // No line end follows, yet ReadLine must still return it as the third line. The CR of the first
  // line is dropped in reading.
  file->Write("three");
  file->Close();
  ASSERT_EQ(files.OpenRead("out.txt", file), kOk);
  std::string line;
  std::vector<std::string> lines;
  while (!file->AtEnd()) {
    EXPECT_EQ(file->ReadLine(line), kOk);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(file->Write("x"), kFileNotOpenForOutput);
}

// A missing file in a directory that exists and a missing directory have different codes, and an
// open that fails leaves the pointer null.
TEST(MemoryFileSystemTest, ResultCodes) {
  MemoryFileSystem files;
  std::unique_ptr<TextFile> file;
  EXPECT_EQ(files.OpenRead("missing", file), kFileNotFound);
  EXPECT_EQ(files.OpenRead("/no/such/dir/file", file), kPathNotFound);
  EXPECT_EQ(files.Create("/no/dir/file", file), kPathNotFound);
  EXPECT_EQ(file, nullptr);
  files.AddFile("/docs/HELP.DOC", "help\n");
  files.readOnly.insert("/docs/HELP.DOC");
  EXPECT_EQ(files.Create("/docs/HELP.DOC", file), kAccessDenied);
  // From here on relative names resolve against /docs, as FullPath and FindFirst show.
  EXPECT_EQ(files.ChangeDirectory("docs"), kOk);
  EXPECT_EQ(files.CurrentDirectory(), "/docs");
  EXPECT_EQ(files.FullPath("HELP.DOC"), "/docs/HELP.DOC");
  ASSERT_TRUE(files.FindFirst("HELP.DOC").has_value());
  EXPECT_EQ(files.FindFirst("HELP.DOC")->size, 5u);
  EXPECT_TRUE(files.FindFirst("HELP.DOC")->isRegularFile);
  ASSERT_TRUE(files.FindFirst("/docs").has_value());
  EXPECT_FALSE(files.FindFirst("/docs")->isRegularFile);
  EXPECT_EQ(files.ChangeDirectory("/nowhere"), kPathNotFound);
  EXPECT_EQ(files.Delete("gone"), kFileNotFound);
}

// The entry in /bin has the right name but is a directory, so the search goes on to the next part
// of the path. With /bin alone there is nothing left to find.
TEST(MemoryFileSystemTest, SearchFileFindsFilesButNotDirectories) {
  MemoryFileSystem files;
  files.AddFile("/usr/share/HELP.DOC", "h");
  files.AddDirectory("/bin/HELP.DOC");
  EXPECT_EQ(FindOnPath(files, "HELP.DOC", SearchRule::kDataFile, "/bin:/usr/share"), "/usr/share/HELP.DOC");
  EXPECT_EQ(FindOnPath(files, "HELP.DOC", SearchRule::kDataFile, "/bin"), std::nullopt);
}

TEST(MemoryFileSystemTest, DiskFullStopsWrites) {
  MemoryFileSystem files;
  // The limit counts bytes in total: "abc" fits, and of "de" just the d does. The failing write
  // still leaves that d in the file.
  files.diskFullAt = 4;
  std::unique_ptr<TextFile> file;
  ASSERT_EQ(files.Create("f", file), kOk);
  EXPECT_EQ(file->Write("abc"), kOk);
  EXPECT_EQ(file->Write("de"), kDiskFull);
  EXPECT_EQ(files.Content("f"), "abcd");
}

TEST(ScreenTextTest, Cp437GlyphsIncludingControlCodes) {
  EXPECT_EQ(Cp437ToUtf8("A"), "A");
  EXPECT_EQ(Cp437ToUtf8("\x01\x02\x0F\x1F\x7F"), "☺☻☼▼⌂");
  // FFh maps to the no-break space, not to the ordinary one. Otherwise it would be a third blank
  // and the count of 255 below would not hold.
  EXPECT_EQ(Cp437ToUtf8("\xB3\xC4\xDA\xC9\xDB\xFA\xE1\x80\xFF"), "│─┌╔█·ßÇ\u00A0");
  EXPECT_EQ(GlyphOf(0), U' ');
  // Every byte has a glyph of its own apart from the two blanks (00h, 20h).
  std::set<char32_t> glyphs;
  for (int b = 0; b < 256; ++b) glyphs.insert(GlyphOf(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(glyphs.size(), 255u);
}

// Two cells in row 2 are enough to show each reader's rules for blanks and for attributes it has
// no letter for.
TEST(ScreenTextTest, RowsAndAttributesReadBack) {
  ScreenGrid grid(3);
  grid.SetCellAt(ScreenGrid::IndexOf(2, 2), ScreenCell{0xC4, 0x1F});
  grid.SetCellAt(ScreenGrid::IndexOf(3, 2), ScreenCell{'x', 0x4E});
  // Blanks at the end of the row are dropped. With true as the last argument, as in the next call,
  // the blank at column 4 stays.
  EXPECT_EQ(RowText(grid, 2), " ─x");
  EXPECT_EQ(RowText(grid, 2, 2, 4, true), "─x ");
  // 4Eh isn't in the legend passed in, so column 3 reads as a question mark.
  EXPECT_EQ(RowAttrs(grid, 2, {{'.', 0x07}, {'b', 0x1F}}, 1, 4), ".b?.");
  const std::string rendered = RenderScreen(grid);
  EXPECT_NE(rendered.find("  2 | ─x"), std::string::npos) << rendered;
  // RenderScreen picks its own letters, here a for 1Fh and b for 4Eh, and lists them in a legend.
  EXPECT_NE(rendered.find("| .ab...."), std::string::npos) << rendered;
  EXPECT_NE(rendered.find(".=07h a=1Fh b=4Eh"), std::string::npos) << rendered;
  EXPECT_FALSE(RowsEqual(grid, 2, {" ─y"}));
  // Blanks at the end of an expected row don't count, so tests may write rows with or without
  // them.
  EXPECT_TRUE(RowsEqual(grid, 1, {"", " ─x   "}));
  EXPECT_FALSE(RectHasAttr(grid, 1, 2, 3, 2, 0x07));
}

}  // namespace
}  // namespace selfdoc
