// What a command takes its operand for: Markdown or a plain manuscript by the
// file's name or as --markdown and --manuscript say, standard input for "-";
// and check of a manuscript, which says all that build says and writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "selfdoc/commands.h"
#include "shell_run.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::RunShell;
using testing::Tool;

// Read as Markdown, the heading is the title; as a manuscript, a text line.
constexpr const char* kEitherKind = "# Notes\n\nSome *text*.\n";

// Holds what one run of selfdoc gives back, so that runs can be compared with each other. RunTool
// fills it inside the test process for the tests of names, options and check, while the standard
// input test goes through a shell and the built tool, since it needs a real pipe. Much of the
// checking is by comparison: check against build, and piped input against the same text read from
// a file.
struct Ran {
  int code;
  std::string out;
  std::string err;
};

// The streams are new for each call, so results of several runs can be kept side by side.
Ran RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunSelfdoc(args, out, err);
  return {code, out.str(), err.str()};
}

// Takes the names directly in dir, without what lies in directories below. A set makes the
// comparison independent of the order in which the directory is listed.
std::set<std::string> Files(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The options stand before the path on the command line, and markdown is how the text is expected
// to be read.
struct KindCase {
  const char* name;
  std::vector<std::string> options;
  bool markdown;
};

// An option overrules the name in both directions: README becomes Markdown with --markdown, and
// notes.md a manuscript with --manuscript. The ending is matched in capitals too, and .mdx is not
// among the Markdown endings.
TEST(InputKind, TheNameOrTheCommandLineSaysHowATextIsRead) {
  const KindCase cases[] = {
      {"README", {}, false},
      {"README", {"--markdown"}, true},
      {"notes.txt", {}, false},
      {"notes.txt", {"--markdown"}, true},
      {"notes.md", {}, true},
      {"notes.md", {"--manuscript"}, false},
      {"notes.markdown", {}, true},
      {"notes.mdown", {}, true},
      {"notes.mkd", {}, true},
      {"NOTES.MKDN", {}, true},
      {"notes.mdx", {}, false},
  };
  const TempDir dir;
  for (const KindCase& c : cases) {
    const std::string path = dir / c.name;
    WriteBytes(path, kEitherKind);
    for (const std::string command : {"convert", "check"}) {
      std::vector<std::string> args = {command};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(path);
      const Ran ran = RunTool(args);
      const std::string what = command + " " + ::testing::PrintToString(c.options) + " " + c.name;
      ASSERT_EQ(ran.code, 0) << what << ": " << ran.err;
      if (command == "convert") {
        // Comparing the two truth values checks both readings at once: as Markdown the title line
        // must be there, as a manuscript it must be missing. The next line is its mirror image,
        // for the heading kept as text.
        EXPECT_EQ(ran.out.find("@title Notes\n") != std::string::npos, c.markdown) << what << ": " << ran.out;
        EXPECT_EQ(ran.out.find("# Notes\n") != std::string::npos, !c.markdown) << what << ": " << ran.out;
      } else {
        // As Markdown the heading starts a section; as a manuscript it is text.
        EXPECT_TRUE(ran.out.starts_with(path + ": ok: ")) << what << ": " << ran.out;
        EXPECT_EQ(ran.out.find(", 1 section, 1 menu entry,") != std::string::npos, c.markdown) << what << ": " << ran.out;
      }
    }
  }
}

// No notes.md is created here: the options contradict each other, which is a wrong command line
// (2) and not a failure with the file (1).
TEST(InputKind, MarkdownAndManuscriptTogetherAreAWrongCommandLine) {
  for (const std::string command : {"build", "view", "convert", "check"}) {
    std::vector<std::string> args = {command, "--markdown", "--manuscript", "notes.md"};
    if (command == "build") args.insert(args.end(), {"-o", "out"});
    const Ran ran = RunTool(args);
    EXPECT_EQ(ran.code, 2) << command;
    EXPECT_NE(ran.err.find("--markdown and --manuscript cannot both be given"), std::string::npos) << ran.err;
  }
  // dump reads a bound document, so the option that says how a text is read is wrong for it.
  EXPECT_EQ(RunTool({"dump", "--markdown", "book"}).code, 2);
}

// A manuscript with warnings, one with a refusal, plain and Markdown.
struct CheckCase {
  const char* name;
  std::string text;
  int code;
  std::string err;  // % for the file's path
};

// Replaces each % in turn until none is left. The search starts again from the front every time,
// so the path must not contain a % itself, or the loop would not end.
std::string WithPath(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

// The cases pair a warning with code 0 and a refusal with code 1, in both kinds of text. The
// README shows that a text without a single directive passes with no message.
TEST(CheckOfAManuscript, SaysWhatBuildSaysAndWritesNothing) {
  const CheckCase cases[] = {
      {"open.txt", "@body\n{1}open\n" + std::string(90, 'w') + "\n", 0,
       "%:2: warning: {1} is opened and not closed in its line\n"
       "%:3: warning: the text of line 3 is wider than the 80-column screen (up to 90 columns, the left margin "
       "included): the reader scrolls sideways to see its end\n"},
      {"typo.txt", "@title T\n@bodyx\ntext\n", 1, "%:2:1: unknown directive @bodyx (did you mean @body?)\n"},
      {"README", "plain text, no settings\n", 0, ""},
      {"link.md", "# T\n\n## One\n\nSee [nowhere](#nowhere).\n", 0,
       "%:5: warning: the link to \"#nowhere\" leads to no heading of this document\n"},
      {"bad.md", "# T\n\n\xFF\n", 1, "%:3: the line is not UTF-8, which a Markdown manuscript is written in\n"},
  };
  const TempDir dir;
  const std::string viewer = dir / "selfdoc-viewer";
  WriteBytes(viewer, testing::StandInViewer());
  for (const CheckCase& c : cases) {
    const std::string path = dir / c.name;
    WriteBytes(path, c.text);
    // Taken after the viewer and the manuscript are written, so that a difference later can come
    // only from check.
    const std::set<std::string> before = Files(dir.path());
    const Ran checked = RunTool({"check", path});
    EXPECT_EQ(checked.code, c.code) << c.name << ": " << checked.err;
    EXPECT_EQ(checked.err, WithPath(c.err, path)) << c.name;
    EXPECT_EQ(checked.out.starts_with(path + ": ok: "), c.code == 0) << c.name << ": " << checked.out;
    EXPECT_EQ(Files(dir.path()), before) << c.name;
    // Every warning and refusal is build's own, word for word.
    const Ran built = RunTool({"build", path, "-o", dir / "out", "--viewer", viewer});
    EXPECT_EQ(built.code, c.code) << c.name;
    EXPECT_EQ(built.err, checked.err) << c.name;
    // For a file that does not exist remove returns false and does not throw, so this line serves
    // the refused cases too.
    fs::remove(dir / "out");
  }
}

TEST(CheckOfAManuscript, AFileThatIsAProgramIsNoManuscript) {
  const TempDir dir;
  const std::string program = dir / "tool";
  // The length is given because the text contains zero bytes, at which a plain C string would end:
  // 4 + 3 + 3 bytes and the 12 of " no document" make 22. The literal is split after \x7F because
  // E and F are hex digits and would be taken into the escape.
  WriteBytes(program, std::string("\x7F" "ELF\x02\x01\x01\0\0\0 no document", 22));
  const Ran ran = RunTool({"check", program});
  EXPECT_EQ(ran.code, 1);
  EXPECT_EQ(ran.err, "selfdoc: " + program + ": no document is bound to this file\n");
}

// "-" through a real pipe into the built tool.
TEST(StandardInput, DashReadsTheManuscriptFromAPipe) {
  const TempDir dir;
  WriteBytes(dir / "notes.md", kEitherKind);
  WriteBytes(dir / "typo.txt", "@bodyx\n");
  // Running inside the directory keeps the names in the messages short, as in "notes.md: ok: ".
  // The quotes hold a path with spaces together.
  const std::string cd = "cd '" + dir.path() + "' && ";
  const auto run = [&](const std::string& command) { return RunShell(dir, cd + command); };

  const auto fromFile = run(Tool() + " convert notes.md");
  ASSERT_EQ(fromFile.code, 0) << fromFile.err;
  const auto asMarkdown = run("cat notes.md | " + Tool() + " convert --markdown -");
  EXPECT_EQ(asMarkdown.code, 0) << asMarkdown.err;
  EXPECT_EQ(asMarkdown.out, fromFile.out);
  // Without --markdown, standard input is a plain manuscript.
  const auto asPlain = run("cat notes.md | " + Tool() + " convert -");
  EXPECT_NE(asPlain.out.find("# Notes\n"), std::string::npos) << asPlain.out;

  const auto checked = run("cat typo.txt | " + Tool() + " check -");
  EXPECT_EQ(checked.code, 1);
  EXPECT_EQ(checked.err, "(standard input):1:1: unknown directive @bodyx (did you mean @body?)\n");
  const auto ok = run("cat notes.md | " + Tool() + " check --markdown -");
  EXPECT_EQ(ok.code, 0) << ok.err;
  const auto okFromFile = run(Tool() + " check notes.md");
  ASSERT_TRUE(okFromFile.out.starts_with("notes.md: ok: ")) << okFromFile.out;
  // Only the name may differ: the file's name is cut from the front of its report, and the rest
  // must be the same for standard input.
  EXPECT_EQ(ok.out, "(standard input)" + okFromFile.out.substr(std::string("notes.md").size()));

  // dump runs only if build succeeds. Its output is all that is expected, so build must print
  // nothing of its own, and the document must come back as convert writes it.
  const auto built = run("cat notes.md | " + Tool() + " build --markdown - -o book && " + Tool() + " dump book");
  EXPECT_EQ(built.code, 0) << built.err;
  EXPECT_EQ(built.out, fromFile.out);
  // The manuscript on standard input is not written over.
  const auto over = run(Tool() + " build - -o notes.md < notes.md");
  EXPECT_EQ(over.code, 1);
  EXPECT_NE(over.err.find("it is the manuscript on standard input"), std::string::npos) << over.err;
  EXPECT_EQ(ReadBytes(dir / "notes.md"), kEitherKind);
}

}  // namespace
}  // namespace selfdoc::authoring
