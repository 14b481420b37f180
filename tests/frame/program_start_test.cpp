// The viewer program's start-up decision on a scripted host: what it
// answers, refuses, writes out or runs, for every host alike.

#include "frame/program_start.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/payload.h"
#include "document/viewer_identity.h"
#include "support/image_builder.h"

namespace selfdoc {
namespace {

// Thrown where the viewer would take the terminal: no std::exception, so that
// the start-up does not take it for a start-up failure.
struct ViewerRan {};

// The host as plain fields: a test sets the parameters, variables, document, terminals and
// failures, runs the start-up, then reads what was collected in out, err and holds. With the
// defaults neither input nor output is a terminal, so a bound document takes the path that writes
// its text.
class ScriptedProgram final : public ProgramHost {
 public:
  const std::vector<std::string>& Parameters() const override { return parameters; }
  // An unset variable gives nullopt and one set to nothing gives an empty string; the
  // SELFDOC_PLAIN cases use both.
  std::optional<std::string> Variable(std::string_view name) const override {
    const auto found = variables.find(std::string(name));
    return found != variables.end() ? std::optional<std::string>(found->second) : std::nullopt;
  }
  std::string_view TerminalWord() const override { return "terminal"; }
  LoadResult LoadOwnDocument() override {
    // Loading can fail in two ways: by this exception, or by a returned result whose error is
    // filled in. The start-up has to turn both into a message.
    if (!loadFailure.empty()) throw std::runtime_error(loadFailure);
    return loaded;
  }
  bool OutputIsTerminal() const override { return outputIsTerminal; }
  bool InputIsTerminal() const override { return inputIsTerminal; }
  bool TextInUtf8() const override { return true; }
  bool MessagesInUtf8() const override { return true; }
  // A scripted failure leaves out unchanged, so a test sees nothing as written.
  bool WriteOutput(std::string_view text, OutputFailure& failure) override {
    if (writeFailure) {
      failure = *writeFailure;
      return false;
    }
    out += text;
    return true;
  }
  void WriteErrorLine(std::string_view line) override { err += std::string(line) + "\n"; }
  void HoldMessage() override { ++holds; }
  // Throwing keeps the promise not to return and carries control back to the test.
  [[noreturn]] void RunViewer(Document&) override { throw ViewerRan{}; }

  std::vector<std::string> parameters;
  std::map<std::string, std::string> variables;
  LoadResult loaded;
  std::string loadFailure;
  bool outputIsTerminal = false;
  bool inputIsTerminal = false;
  std::optional<OutputFailure> writeFailure;
  std::string out;
  std::string err;
  int holds = 0;
};

// Encodes the blocks and loads them again, so the tests work on a result that came through the
// real payload format. Permission 2 allows the text to be written out, 0 forbids it.
LoadResult Bound(std::uint8_t permission = 2) {
  fixtures::FixtureDocument doc;
  doc.title = "The Fixture Guide";
  doc.outputPermission = permission;
  doc.AddLine("First line");
  doc.AddLine("Second line");
  return LoadPayload(EncodePayload(doc.BuildBlocks()));
}

// A run that must not reach the viewer: its exit code.
int Start(ScriptedProgram& host) { return RunViewerProgram(host, "guide"); }

const std::string kText = "First line\nSecond line\n";
// The version macro must be a string literal: it is joined to its neighbours at compile time,
// before the identity is appended.
const std::string kVersion = "selfdoc-viewer " SELFDOC_VERSION "\n" + std::string(kViewerIdentity) + "\n";

// The range includes both ends, 0 and 18. A refused colour writes its message to standard error
// and no text, yet the exit code stays 0.
TEST(ProgramStart, IntoAPipeTheTextIsWrittenAndAColourParameterIsCheckedAsOnTheTerminal) {
  struct Case {
    std::vector<std::string> parameters;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{}, kText, ""},
      {{"12"}, kText, ""},
      {{"0"}, kText, ""},
      {{"18"}, kText, ""},
      {{"99"}, "", "Valid colours 0..18\n"},
      {{"-1"}, "", "Valid colours 0..18\n"},
      {{"blue"}, "", "Valid colours 0..18\n"},
      {{"12", "more"}, kText, ""},  // as the viewer, which reads one parameter only
  };
  for (const Case& c : cases) {
    ScriptedProgram host;
    host.loaded = Bound();
    host.parameters = c.parameters;
    EXPECT_EQ(Start(host), 0);
    EXPECT_EQ(host.out, c.out) << testing::PrintToString(c.parameters);
    EXPECT_EQ(host.err, c.err) << testing::PrintToString(c.parameters);
  }
}

// Code set in the third emphasis, and a table cell in the first: written out
// as they read, unless the reader asks for the marks.
TEST(ProgramStart, TheTextOutIsWithoutEmphasisMarksUnlessAsked) {
  fixtures::FixtureDocument doc;
  doc.AddLine(fixtures::kEmphasis3 + "int main() { return 0; }" + fixtures::kControl5);
  doc.AddLine("| " + fixtures::kEmphasis1 + "Key" + fixtures::kControl5 + "   |");
  const LoadResult code = LoadPayload(EncodePayload(doc.BuildBlocks()));
  struct Case {
    // No value leaves the variable unset, which is a different case from setting it to an empty
    // string.
    std::optional<std::string> plain;
    std::string out;
  };
  // The value is compared exactly, so "MARKS" does not count as "marks". The marks are added
  // without taking up padding: the cell "Key" keeps its three blanks and its row grows by two
  // characters.
  const Case cases[] = {
      {std::nullopt, "int main() { return 0; }\n| Key   |\n"},
      {"", "int main() { return 0; }\n| Key   |\n"},
      {"MARKS", "int main() { return 0; }\n| Key   |\n"},
      {"marks", "<int main() { return 0; }>\n| <Key>   |\n"},
  };
  for (const Case& c : cases) {
    ScriptedProgram host;
    host.loaded = code;
    if (c.plain) host.variables["SELFDOC_PLAIN"] = *c.plain;
    EXPECT_EQ(Start(host), 0);
    EXPECT_EQ(host.out, c.out) << c.plain.value_or("(unset)");
  }
}

// Into a pipe "99" is refused, but here the start-up passes every parameter on and writes nothing
// itself. Permission 0 restricts text written out and does not keep the viewer from running.
TEST(ProgramStart, OnATerminalTheViewerRunsWhateverTheParameter) {
  for (const std::vector<std::string>& parameters :
       {std::vector<std::string>{}, std::vector<std::string>{"99"}, std::vector<std::string>{"12"}}) {
    ScriptedProgram host;
    host.loaded = Bound(0);
    host.parameters = parameters;
    host.outputIsTerminal = host.inputIsTerminal = true;
    EXPECT_THROW(Start(host), ViewerRan);
    EXPECT_EQ(host.out + host.err, "");
  }
}

// Neither the author's permission nor the kind of output may change these answers, so all four
// combinations are tried. Without a document the version is still complete, while help gives the
// load error on standard output, also with code 0.
TEST(ProgramStart, HelpAndVersionAreAnsweredWithCodeZeroWhereverTheOutputGoes) {
  for (const bool terminal : {false, true}) {
    for (const std::uint8_t permission : std::initializer_list<std::uint8_t>{0, 2}) {
      ScriptedProgram version;
      version.loaded = Bound(permission);
      version.parameters = {"--version"};
      version.outputIsTerminal = version.inputIsTerminal = terminal;
      EXPECT_EQ(Start(version), 0);
      EXPECT_EQ(version.out, kVersion);

      ScriptedProgram help;
      help.loaded = Bound(permission);
      help.parameters = {"--help"};
      help.outputIsTerminal = help.inputIsTerminal = terminal;
      EXPECT_EQ(Start(help), 0);
      EXPECT_EQ(help.err, "");
      // rfind with position 0 can match only at the very start, which makes this a test of the
      // prefix.
      EXPECT_EQ(help.out.rfind("guide: The Fixture Guide\n", 0), 0u) << help.out;
      for (const std::string word : {"H or F1", "colour scheme", "SELFDOC_PRINTER", "SELFDOC_MOUSE", "SELFDOC_PLAIN"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
      }
    }
  }
  ScriptedProgram bare;  // no document bound
  bare.loaded.error = std::string(kNoPayloadError);
  bare.parameters = {"--version"};
  EXPECT_EQ(Start(bare), 0);
  EXPECT_EQ(bare.out, kVersion);

  ScriptedProgram bareHelp;
  bareHelp.loaded.error = std::string(kNoPayloadError);
  bareHelp.parameters = {"--help"};
  EXPECT_EQ(Start(bareHelp), 0);
  EXPECT_EQ(bareHelp.out, "guide: " + std::string(kNoPayloadError) + "\n");
}

TEST(ProgramStart, HelpIsAFewLinesOfTheScreensWidth) {
  const std::string help = HelpText({"guide", "The Fixture Guide", "terminal", true});
  int lines = 0;
  std::size_t start = 0;
  // Each turn takes one line and sets start just past its newline. For "ab\ncd\n" the ends are 2
  // and 5, and start finishes at 6, the text's size; a last line without a newline would leave
  // start short of it.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    ++lines;
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  EXPECT_EQ(start, help.size()) << "every line ends";
  EXPECT_LE(lines, 10);
  // A title that holds a control character cannot act on the terminal.
  EXPECT_EQ(HelpText({"guide", "Bad\x1b]0;x\a", "terminal", true}).find('\x1b'), std::string::npos);
}

// Each refusal must give exit code 1, an empty output, one line on standard error that begins with
// the program's name, and exactly one call of HoldMessage.
TEST(ProgramStart, RefusalsAreOneLineWithCodeOneAndHeldForTheReader) {
  struct Case {
    const char* what;
    LoadResult loaded;
    bool outputIsTerminal;
    bool inputIsTerminal;
    std::string err;
  };
  LoadResult none;
  none.error = std::string(kNoPayloadError);
  LoadResult damaged;
  damaged.error = "/x/guide: the bound document is damaged: checksum mismatch";
  // This flag, not the error's wording, selects the "this file is damaged" message with the error
  // in brackets; without it the error follows the program's name as it is.
  damaged.damaged = true;
  LoadResult unread;
  unread.error = "cannot read /x/guide: Permission denied";
  const Case cases[] = {
      {"no document", none, true, true, "guide: " + std::string(kNoPayloadError) + "\n"},
      {"damaged", damaged, true, true,
       "guide: this file is damaged (/x/guide: the bound document is damaged: checksum mismatch)\n"},
      {"unreadable", unread, true, true, "guide: cannot read /x/guide: Permission denied\n"},
      {"files forbidden", Bound(0), false, false,
       "guide: the author of this document does not allow its text to be written out\n"},
      {"no terminal on input", Bound(2), true, false, "guide: standard input and output must be a terminal\n"},
  };
  for (const Case& c : cases) {
    ScriptedProgram host;
    host.loaded = c.loaded;
    host.outputIsTerminal = c.outputIsTerminal;
    host.inputIsTerminal = c.inputIsTerminal;
    EXPECT_EQ(Start(host), 1) << c.what;
    EXPECT_EQ(host.err, c.err) << c.what;
    EXPECT_EQ(host.out, "") << c.what;
    EXPECT_EQ(host.holds, 1) << c.what;
  }
  // The load throws here instead of returning an error; the exception's text must become the same
  // kind of line, with code 1.
  ScriptedProgram noMemory;
  noMemory.loadFailure = "cannot reserve the memory image";
  EXPECT_EQ(Start(noMemory), 1);
  EXPECT_EQ(noMemory.err, "guide: cannot reserve the memory image\n");
}

// The first member of OutputFailure decides: true means the reader has gone, which ends with code
// 0 and no message; false ends with code 1 and the reason given.
TEST(ProgramStart, AReaderThatWentAwayEndsQuietlyAndAnyOtherFailedWriteSaysWhy) {
  ScriptedProgram gone;
  gone.loaded = Bound();
  gone.writeFailure = OutputFailure{true, "Broken pipe"};
  EXPECT_EQ(Start(gone), 0);
  EXPECT_EQ(gone.err, "");

  ScriptedProgram full;
  full.loaded = Bound();
  full.writeFailure = OutputFailure{false, "No space left on device"};
  EXPECT_EQ(Start(full), 1);
  EXPECT_EQ(full.err, "guide: cannot write the text: No space left on device\n");
}

// The name starts after the last of the separator characters, and the suffix is dropped in upper
// or lower case: "C:\Docs\Guide.EXE" becomes "Guide.EXE", then "Guide". The suffix counts only at
// the end and stays when it is the whole name, as in ".exe". An empty name falls back to
// "selfdoc-viewer".
TEST(ProgramNameOf, TheFilesNameWithoutItsFolderAndSuffix) {
  struct Case {
    std::string_view path;
    std::string_view separators;
    std::string_view suffix;
    std::string name;
  };
  const Case cases[] = {
      {"/usr/bin/guide", "/", "", "guide"},
      {"./guide", "/", "", "guide"},
      {"guide", "/", "", "guide"},
      {"a\\b", "/", "", "a\\b"},
      {"", "/", "", "selfdoc-viewer"},
      {"/usr/bin/", "/", "", "selfdoc-viewer"},
      {"C:\\Docs\\Guide.EXE", "\\/", ".exe", "Guide"},
      {"C:/Docs/guide.exe", "\\/", ".exe", "guide"},
      {"C:\\Docs\\.exe", "\\/", ".exe", ".exe"},
      {"C:\\Docs\\guide.exe.txt", "\\/", ".exe", "guide.exe.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramNameOf(c.path, c.separators, c.suffix), c.name) << c.path;
}

}  // namespace
}  // namespace selfdoc
