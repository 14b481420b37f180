// The built tool as a hostile user meets it: messages that quote what they
// must not pass on raw, standard output that fails or whose reader goes away,
// a FIFO for a manuscript, a signal in the middle of a write, itself or
// standard output for the output, and a rebuild over a document.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ended_write.h"
#include "selfdoc/file_access.h"
#include "selfdoc/quoted_text.h"
#include "shell_run.h"
#include "support/temp_dir.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::Names;
using testing::RunShell;
using testing::StatusOfEndedWrite;
using testing::Tool;

// Runs the built selfdoc through the shell, each test in a temporary directory of its own, and
// checks the exit code, the exact messages and what is left on disk. SELFDOC_BUILD_DIR, or else
// the current directory, must hold selfdoc and selfdoc-viewer. QuotedForMessage is tested directly
// first; later tests look for its codes in the tool's output, use ExpectNothingActive to show that
// no raw form slipped through, and quote their own failure messages with it. This one-line
// manuscript serves the tests that need a build to succeed.
constexpr const char* kBook = "@title T\n@output file\n@body\nHello, reader.\n";

// Bytes that act on a terminal: C0 controls but the line end, DEL, the C1
// controls in UTF-8, the bidirectional controls and other format characters.
std::vector<std::string> ActiveSequences() {
  std::vector<std::string> active;
  for (int c = 0; c < 0x20; ++c) {
    // The count-and-char form makes a string of one byte even for 0, which a string made from a
    // literal would lose. The line end is left out because messages end with it.
    if (c != '\n') active.emplace_back(1, static_cast<char>(c));
  }
  active.emplace_back("\x7F");
  // U+0080 to U+009F are the byte C2 followed by 80 to 9F, so the loop's value is itself the
  // second byte.
  for (int c = 0x80; c < 0xA0; ++c) active.push_back(std::string("\xC2") + static_cast<char>(c));
  for (const char* format : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068",
                             "\u2069", "\u200E", "\u200F", "\u200B", "\u061C", "\uFEFF", "\u2028"}) {
    active.emplace_back(format);
  }
  return active;
}

// Checks every sequence, so one bad text may report several failures. Both quotes pass false,
// which writes characters past ASCII as codes and keeps the report readable in any locale.
void ExpectNothingActive(const std::string& text, const std::string& what) {
  for (const std::string& sequence : ActiveSequences()) {
    EXPECT_EQ(text.find(sequence), std::string::npos)
        << what << ": holds " << QuotedForMessage(sequence, false) << " raw in " << QuotedForMessage(text, false);
  }
}

TEST(QuotedForMessage, ShowsWhatActsOnATerminalAsCodes) {
  struct Case {
    std::string text;
    bool utf8;
    std::string shown;
  };
  // Controls show as a caret and the character 0x40 away: 0x1B gives ^[, 0x07 gives ^G and 0x7F
  // gives ^?. Format characters and C1 controls show as U+ codes, and bytes that are not valid
  // UTF-8 as \x codes. With utf8 false even harmless letters such as é become codes. The case with
  // a null passes its length of 5, or the text would end at "nul".
  const Case cases[] = {
      {"plain text", true, "plain text"},
      {"a\x1B[2Jb\x07", true, "a^[[2Jb^G"},
      {"tab\there\r", true, "tab^Ihere^M"},
      {"del\x7F", true, "del^?"},
      {"csi\xC2\x9B", true, "csiU+009B"},
      {"right\u202Eleft\u2066x\u200B", true, "rightU+202EleftU+2066xU+200B"},
      {"bom\uFEFF sep\u2028", true, "bomU+FEFF sepU+2028"},
      {"caf\u00E9 \u2554\u2550", true, "caf\u00E9 \u2554\u2550"},
      {"caf\u00E9 \u2554", false, "cafU+00E9 U+2554"},
      {"bad\x9B\xFF", true, "bad\\x9B\\xFF"},
      {std::string("nul\0x", 5), true, "nul^@x"},
      // The edges of each range: the last control before space, the last C1
      // control before the first printable character past ASCII, the ends of
      // the zero-width and direction marks.
      {"us\x1F sp ~", true, "us^_ sp ~"},
      {"c1\xC2\x9F nbsp\u00A0", true, "c1U+009F nbsp\u00A0"},
      {"\u200A\u200B|\u200F\u2010", true, "\u200AU+200B|U+200F\u2010"},
      {"\u2027\u2028|\u202E\u202F", true, "\u2027U+2028|U+202E\u202F"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedForMessage(c.text, c.utf8), c.shown) << c.shown;
}

TEST(ToolMessages, QuoteControlC1AndBidiCharactersOfWhatTheyShow) {
  const TempDir dir;
  // Each writes a message that quotes manuscript text or a name.
  WriteBytes(dir / "directive.txt", "@title T\n@x\u202E\xC2\x9By\n@body\n");
  WriteBytes(dir / "markup.txt", "@title T\n@body\nA {a\x1B[2J\xC2\x9B\u2066b} c\n");
  WriteBytes(dir / "book.txt", kBook);
  // A piece of shell, not the name itself: inside double quotes the shell runs printf, whose octal
  // escapes make the raw bytes. 033 is ESC, 007 is BEL, 302 233 is U+009B and 342 200 256 is
  // U+202E, which is why the expected texts show ^[, ^G, U+009B and U+202E.
  const std::string hostile = "$(printf 'no\\033]52;c;SGVsbG8=\\007\\302\\233\\342\\200\\256x')";
  const struct {
    std::string command;
    std::string quoted;
  } cases[] = {
      {Tool() + " build " + (dir / "directive.txt") + " -o " + (dir / "out"), "U+202EU+009B"},
      {Tool() + " build " + (dir / "markup.txt") + " -o " + (dir / "out"), "{a^[[2JU+009BU+2066b}"},
      {Tool() + " build " + (dir / "book.txt") + " -o " + (dir / "out") + " --viewer \"" + dir.path() + "/" + hostile + "\"",
       "the viewer " + dir.path() + "/no^[]52;c;SGVsbG8=^GU+009BU+202Ex"},
      {Tool() + " dump \"" + dir.path() + "/" + hostile + "\"", "no^[]52;c;SGVsbG8=^GU+009BU+202Ex"},
      {Tool() + " check \"" + dir.path() + "/" + hostile + "\"", "no^[]52;c;SGVsbG8=^GU+009BU+202Ex"},
      {Tool() + " \"" + hostile + "\"", "unknown command no^[]52;c;SGVsbG8=^GU+009BU+202Ex"},
  };
  for (const auto& c : cases) {
    // The assignment before the command sets the locale for that one run. The expected text is the
    // same in both, because these characters are written as codes even where UTF-8 can be shown.
    for (const char* locale : {"LANG=C.UTF-8", "LANG=C"}) {
      const testing::ShellRun ran = RunShell(dir, std::string(locale) + " " + c.command);
      // A build, dump or check that fails ends with 1; a command the tool does not know ends with
      // 2.
      EXPECT_EQ(ran.code, c.command.find(" dump ") != std::string::npos || c.command.find(" build ") != std::string::npos ||
                              c.command.find(" check ") != std::string::npos
                          ? 1
                          : 2)
          << c.command;
      EXPECT_NE(ran.err.find(c.quoted), std::string::npos) << locale << ": " << QuotedForMessage(ran.err, false);
      ExpectNothingActive(ran.err, c.command);
    }
  }
}

// The lines that go to standard output name files too: the summary of
// check and the report of build --verbose.
TEST(ToolMessages, TheLinesOnStandardOutputQuoteTheNamesTheyShow) {
  const TempDir dir;
  const std::string hostile = "$(printf 'no\\033]52;c;SGVsbG8=\\007\\302\\233\\342\\200\\256x')";
  const std::string name = "\"" + dir.path() + "/" + hostile + "\"";
  // Creates the file under the hostile name through the same shell expansion that the commands
  // use, so the names agree. kBook serves as printf's format inside single quotes, so it must hold
  // neither a percent sign nor a single quote.
  ASSERT_EQ(RunShell(dir, "printf '" + std::string(kBook) + "' > " + name).code, 0);
  for (const std::string& command : {"check " + name, "check --manuscript " + name,
                                     "build " + name + " -o " + (dir / "out") + " --verbose"}) {
    for (const char* locale : {"LANG=C.UTF-8", "LANG=C"}) {
      const testing::ShellRun ran = RunShell(dir, std::string(locale) + " " + Tool() + " " + command);
      EXPECT_EQ(ran.code, 0) << command << ": " << QuotedForMessage(ran.err, false);
      // The colon and space after the name show that the whole name was quoted and the report goes
      // on behind it.
      EXPECT_NE(ran.out.find("no^[]52;c;SGVsbG8=^GU+009BU+202Ex: "), std::string::npos)
          << locale << ": " << QuotedForMessage(ran.out, false);
      ExpectNothingActive(ran.out, command);
    }
  }
}

TEST(ToolOutput, AFullDiskIsAMessageAndCodeOne) {
  const TempDir dir;
  WriteBytes(dir / "book.txt", kBook);
  // dump and check below need a finished document, so it is built while standard output still
  // works.
  ASSERT_EQ(RunShell(dir, Tool() + " build " + (dir / "book.txt") + " -o " + (dir / "book")).code, 0);
  for (const std::string& command : {"dump " + (dir / "book"), "convert " + (dir / "book.txt"),
                                    "check " + (dir / "book"), std::string("--help"), std::string("--version"),
                                    std::string("build --help")}) {
    // Writes to /dev/full fail with ENOSPC. The redirection takes standard output away from
    // RunShell's pipe, so only the messages come back. Short texts such as --version count too:
    // when output is buffered, their error appears only at the flush.
    const testing::ShellRun ran = RunShell(dir, Tool() + " " + command + " > /dev/full");
    EXPECT_EQ(ran.code, 1) << command;
    EXPECT_EQ(ran.err, "selfdoc: cannot write to standard output: No space left on device\n") << command;
  }
}

TEST(ToolOutput, AReaderThatGoesAwayEndsTheToolQuietlyWithCodeZero) {
  const TempDir dir;
  // A manuscript whose text is far more than a pipe holds.
  std::string text = "@title Long\n@body\n";
  // The lines come to about 78,000 bytes, more than the 65,536 that a pipe holds by default on
  // Linux, so the tool cannot finish writing before head has left.
  for (int i = 0; i < 1500; ++i) text += "Line " + std::to_string(i) + " of a long manuscript, long enough to fill.\n";
  WriteBytes(dir / "long.txt", text);
  // With SIGPIPE as it comes and with it ignored (the tool then sees EPIPE).
  for (const std::string& prefix : {std::string(), std::string("trap '' PIPE; ")}) {
    // The status of a pipeline is that of its last command, here head, so the tool's own code is
    // saved to a file. A tool ended by SIGPIPE would leave 141 there, which is 128 + 13. The shell
    // waits for the whole pipeline, so the file is complete when it is read.
    const testing::ShellRun ran =
        RunShell(dir, prefix + "{ " + Tool() + " convert " + (dir / "long.txt") + "; echo $? > " + (dir / "status") +
                          "; } | head -c 10");
    EXPECT_EQ(ran.out.size(), 10u) << prefix;
    EXPECT_EQ(ReadBytes(dir / "status"), "0\n") << prefix;
    EXPECT_EQ(ran.err, "") << prefix;
  }
}

TEST(ToolInput, AFifoIsReadToItsEndThoughItsWriterComesLate) {
  const TempDir dir;
  std::string text = "@title Late\n@body\n";
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + " through the FIFO.\n";
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Opening a FIFO for reading waits for a writer. The delay lets the tool get there first and
  // wait, and the end of the text comes when WriteBytes closes its side.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    WriteBytes(dir / "fifo", text);
  });
  const testing::ShellRun built = RunShell(dir, Tool() + " build " + (dir / "fifo") + " -o " + (dir / "book"));
  // The join must follow the run: the writer can open the FIFO only once the tool has opened it
  // for reading.
  writer.join();
  EXPECT_EQ(built.code, 0) << built.err;
  EXPECT_EQ(built.err, "");
  const testing::ShellRun checked = RunShell(dir, Tool() + " check " + (dir / "book"));
  // The 200 lines are those of the loop above, so nothing was lost on the way through the FIFO.
  EXPECT_NE(checked.out.find(": ok: 200 lines"), std::string::npos) << checked.out << checked.err;
}

TEST(ToolOutput, ASignalDuringTheWriteRemovesTheTemporaryFileAndEndsTheTool) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    // A new directory for each signal, so a file left by one round cannot show up in the next.
    const TempDir dir;
    WriteBytes(dir / "out", "the old output");
    const int status = StatusOfEndedWrite(dir / "out", signalNumber);
    // The tool must end by the signal itself and not by an exit code of its own, so that its
    // caller can tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber << ": " << status;
    EXPECT_EQ(ReadBytes(dir / "out"), "the old output") << signalNumber;
    // The old output is the only name left, which shows that the temporary file is gone.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out"}) << signalNumber;
  }
}

TEST(ToolOutput, TheToolItselfIsNoOutput) {
  const TempDir dir;
  WriteBytes(dir / "book.txt", kBook);
  // Works on copies, so a check that fails cannot overwrite the built tool that the other tests
  // run.
  fs::copy_file(Tool(), dir / "selfdoc");
  fs::copy_file(testing::BuildDir() + "/selfdoc-viewer", dir / "selfdoc-viewer");
  // The link is another path to the same file, so comparing the names alone would not catch it.
  fs::create_symlink(dir / "selfdoc", dir / "link");
  const std::string before = ReadBytes(dir / "selfdoc");
  for (const std::string& output : {dir / "selfdoc", dir / "link"}) {
    const testing::ShellRun ran = RunShell(dir, (dir / "selfdoc") + " build " + (dir / "book.txt") + " -o " + output);
    EXPECT_EQ(ran.code, 1) << output;
    // The message names the output as the user gave it: for the link it shows the link and not its
    // target.
    EXPECT_EQ(ran.err, "selfdoc: cannot write " + output + ": it is selfdoc itself, the program now running; give another output\n");
  }
  EXPECT_EQ(ReadBytes(dir / "selfdoc"), before);
}

TEST(ToolOutput, DashWritesARunnableDocumentIntoAPipe) {
  const TempDir dir;
  WriteBytes(dir / "book.txt", kBook);
  const testing::ShellRun built =
      RunShell(dir, Tool() + " build " + (dir / "book.txt") + " -o - --verbose | cat > " + (dir / "doc"));
  EXPECT_EQ(built.code, 0) << built.err;
  EXPECT_NE(built.err.find(": 1 line, 0 menu picture lines, 0 sections, 0 menu entries\n"), std::string::npos) << "the report goes with the messages: " << built.err;
  EXPECT_FALSE(fs::exists(dir / "-"));
  // The shell created this file for cat without execute permission, so it has to be added before
  // the document can run.
  fs::permissions(dir / "doc", fs::perms::owner_all);
  const testing::ShellRun shown = RunShell(dir, (dir / "doc") + " | cat");
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, "Hello, reader.\n");
}

TEST(ToolOutput, ARebuildKeepsTheModeAndANewOutputTakesTheUmask) {
  const TempDir dir;
  WriteBytes(dir / "book.txt", kBook);
  // The umask is set in the shell that RunShell starts and ends with it, so neither the test
  // program nor the next build inherits it.
  const auto build = [&](const std::string& umask) {
    return RunShell(dir, "umask " + umask + "; " + Tool() + " build " + (dir / "book.txt") + " -o " + (dir / "book")).code;
  };
  const auto mode = [&] { return fs::status(dir / "book").permissions() & fs::perms::all; };
  ASSERT_EQ(build("022"), 0);
  // A new document may be run by all, less the umask: 0777 without 022 is 0755.
  EXPECT_EQ(mode(), fs::perms(0755));
  fs::permissions(dir / "book", fs::perms(0700));
  ASSERT_EQ(build("022"), 0);
  EXPECT_EQ(mode(), fs::perms(0700)) << "a rebuilt 0700 document stays 0700";
  fs::permissions(dir / "book", fs::perms(0750));
  // Under this umask a new file would get 0700, so finding 0750 shows that the mode came from the
  // document being replaced.
  ASSERT_EQ(build("077"), 0);
  EXPECT_EQ(mode(), fs::perms(0750));
}

}  // namespace
}  // namespace selfdoc::authoring
