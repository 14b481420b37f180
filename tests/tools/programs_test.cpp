// The built programs as a shell runs them: --version of both, --help of each
// command, and a document bound to the real viewer, which check accepts as a
// selfdoc viewer.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "selfdoc/command_help.h"
#include "support/temp_dir.h"

namespace selfdoc::authoring {
namespace {

// Runs the built selfdoc and selfdoc-viewer through a shell and compares exit codes and printed
// text with what is expected. Commands are put together as text from BuildDir() and paths in a
// TempDir, and Shell() hands back a Ran. The tests that bind a document write a small manuscript
// first, build it, and then check, dump or run the result. ElfMachine() reads the finished file to
// tell which viewer it was bound to. Tests that need a cross-built viewer skip themselves when it
// was not built. Without SELFDOC_BUILD_DIR the programs are looked for in the current directory.
std::string BuildDir() {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  return build != nullptr ? build : ".";
}

// code stays -1 when the pipe cannot be opened or the command does not exit normally, so such a
// run matches none of the exit codes expected here.
struct Ran {
  std::string out;  // standard output and standard error
  int code = -1;
};

// The redirection is appended to the command's text, so it comes after any the caller wrote, and a
// shell works redirections from left to right. Callers that redirect for themselves must allow for
// that.
Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 4096> buffer{};
  // Reads to the end of the output before pclose, so the command is not cut off while still
  // writing. Appending by length keeps zero bytes.
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) ran.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose gives a wait status, not the exit code: exit code 2 has to be taken out with
  // WEXITSTATUS, and a command ended by a signal has none.
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(Programs, BothSayTheirVersion) {
  const Ran tool = Shell(BuildDir() + "/selfdoc --version");
  EXPECT_EQ(tool.code, 0);
  EXPECT_EQ(tool.out, std::string("selfdoc ") + SELFDOC_VERSION + "\n");
  const Ran viewer = Shell(BuildDir() + "/selfdoc-viewer --version");
  EXPECT_EQ(viewer.code, 0);
  // rfind with position 0 tests for a prefix. The viewer may print more after its version line,
  // while the tool's output above must match in full.
  EXPECT_EQ(viewer.out.rfind(std::string("selfdoc-viewer ") + SELFDOC_VERSION + "\n", 0), 0u) << viewer.out;
}

TEST(Programs, EveryCommandHasItsHelp) {
  // The loop variable is a std::string, not a const char*, so that the literals can be joined with
  // + below.
  for (const std::string command : {"build", "view", "dump", "check", "bind"}) {
    const Ran help = Shell(BuildDir() + "/selfdoc " + command + " --help");
    EXPECT_EQ(help.code, 0) << command;
    // Standard error is merged in, so a stray warning would break this equality too.
    EXPECT_EQ(help.out, CommandHelp(command)) << command;
    // The equality above would also hold if CommandHelp gave the same wrong text on both sides, so
    // the usage line is checked on its own.
    EXPECT_EQ(help.out.rfind("Usage: selfdoc " + command + " ", 0), 0u) << help.out;
  }
}

TEST(Programs, ADocumentBoundToTheRealViewerChecksOk) {
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "book.txt", "@title T\n@body\nHello.\n");
  const Ran built = Shell(BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "book"));
  ASSERT_EQ(built.code, 0) << built.out;
  const Ran checked = Shell(BuildDir() + "/selfdoc check " + (dir / "book"));
  EXPECT_EQ(checked.code, 0) << checked.out;
  // The / binds tighter than +, so the path is made first and the text appended to it. The
  // manuscript has one text line, hence "1 line,".
  EXPECT_EQ(checked.out.rfind(dir / "book" + ": ok: 1 line,", 0), 0u) << checked.out;
  // The tool is no viewer, though it knows the viewer's identity.
  const Ran refused = Shell(BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "other") +
                            " --viewer " + BuildDir() + "/selfdoc");
  // A viewer that cannot be used ends with 1, while the mistakes in the options tested further
  // down end with 2.
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("is selfdoc itself, not a selfdoc viewer"), std::string::npos) << refused.out;
}

// The ELF machine of a program: 62 for x86-64, 183 for aarch64.
int ElfMachine(const std::string& path) {
  const std::string bytes = selfdoc::testing::ReadBytes(path);
  // The machine is stored in bytes 18 and 19, so 20 bytes are needed. The literal is split because
  // "\x7fELF" would take the E as a further hexadecimal digit.
  if (bytes.size() < 20 || bytes.compare(0, 4, "\x7f" "ELF") != 0) return -1;
  // Low byte first: B7 00 gives 183. Without the casts B7 would be negative where char is signed,
  // and the result wrong.
  return static_cast<unsigned char>(bytes[18]) | static_cast<unsigned char>(bytes[19]) << 8;
}

TEST(Programs, BuildBindsToTheViewerOfTheTargetItIsGiven) {
  const std::string arm64Viewer = BuildDir() + "/viewers/linux-arm64/selfdoc-viewer";
  if (ElfMachine(arm64Viewer) < 0) GTEST_SKIP() << "no arm64 viewer was built (aarch64-linux-gnu-g++ missing)";
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "book.txt", "@title T\n@body\nHello.\n");
  const Ran listed = Shell(BuildDir() + "/selfdoc build --list-targets");
  EXPECT_EQ(listed.code, 0);
  // Names are padded to 16 columns: 12 characters and 4 blanks here, 11 and 5 for linux-arm64.
  EXPECT_NE(listed.out.find("linux-x86_64    " + BuildDir() + "/viewers/linux-x86_64/selfdoc-viewer\n"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("linux-arm64     " + arm64Viewer + "\n"), std::string::npos) << listed.out;
  struct Case {
    std::string target;  // the --target option, or none
    int machine;
  };
  // The first case gives no target and must come out as x86-64 like the second. All three write
  // the same file, so a build must also replace the document of the one before.
  for (const Case& c : std::vector<Case>{{"", 62}, {" --target linux-x86_64", 62}, {" --target linux-arm64", 183}}) {
    const Ran built = Shell(BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "book") + c.target);
    ASSERT_EQ(built.code, 0) << c.target << ": " << built.out;
    EXPECT_EQ(ElfMachine(dir / "book"), c.machine) << c.target;
    // check must accept the document whatever its machine, an arm64 one included.
    const Ran checked = Shell(BuildDir() + "/selfdoc check " + (dir / "book"));
    EXPECT_EQ(checked.code, 0) << c.target << ": " << checked.out;
  }
}

TEST(Programs, BuildRefusesATargetItDoesNotKnowOrOneGivenWithAViewer) {
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "book.txt", "@title T\n@body\nHello.\n");
  const std::string build = BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "book");
  const Ran unknown = Shell(build + " --target windows-arm");
  EXPECT_EQ(unknown.code, 2);
  // Only the beginning is compared, so what follows windows-x64 in the message is left open.
  EXPECT_EQ(unknown.out.rfind("selfdoc: unknown target windows-arm (the targets are linux-x86_64, linux-arm64, windows-x64", 0), 0u)
      << unknown.out;
  // Both options are good by themselves; it is the pair that is refused.
  const Ran both = Shell(build + " --target linux-x86_64 --viewer " + BuildDir() + "/selfdoc-viewer");
  EXPECT_EQ(both.code, 2);
  EXPECT_EQ(both.out, "selfdoc: give --target or --viewer, not both\nTry 'selfdoc build --help'.\n");
  // Looked at after both runs: neither refusal may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "book"));
}

TEST(Programs, AWindowsDocumentIsBuiltCheckedAndDumpedAsALinuxOne) {
  const std::string windowsViewer = BuildDir() + "/viewers/windows-x64/selfdoc-viewer.exe";
  // Tests for existence, because ElfMachine() gives -1 for a Windows program whether it is there
  // or not.
  if (!std::filesystem::exists(windowsViewer)) {
    GTEST_SKIP() << "no Windows viewer was built (x86_64-w64-mingw32-g++-posix or its zlib missing)";
  }
  const selfdoc::testing::TempDir dir;
  const std::string manuscript = "@title T\n@body\nHello, Windows.\n";
  selfdoc::testing::WriteBytes(dir / "book.txt", manuscript);
  const Ran listed = Shell(BuildDir() + "/selfdoc build --list-targets");
  EXPECT_NE(listed.out.find("windows-x64     " + windowsViewer + "\n"), std::string::npos) << listed.out;
  const Ran built = Shell(BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "book.exe") +
                          " --target windows-x64");
  ASSERT_EQ(built.code, 0) << built.out;
  const std::string program = selfdoc::testing::ReadBytes(dir / "book.exe");
  EXPECT_EQ(program.compare(0, 2, "MZ"), 0) << "a Windows program";
  // A document wrongly bound to a Linux viewer would give 62 or 183 here.
  EXPECT_EQ(ElfMachine(dir / "book.exe"), -1);
  const Ran checked = Shell(BuildDir() + "/selfdoc check " + (dir / "book.exe"));
  EXPECT_EQ(checked.code, 0) << checked.out;
  EXPECT_EQ(checked.out.rfind(dir / "book.exe" + ": ok: 1 line,", 0), 0u) << checked.out;
  const Ran dumped = Shell(BuildDir() + "/selfdoc dump " + (dir / "book.exe"));
  EXPECT_EQ(dumped.code, 0) << dumped.out;
  EXPECT_NE(dumped.out.find("Hello, Windows."), std::string::npos) << dumped.out;
  // The same manuscript bound for Linux dumps the same text.
  ASSERT_EQ(Shell(BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "book")).code, 0);
  // The two files differ in name and viewer, so this holds only if dump prints neither. The
  // comparison covers standard error as well.
  EXPECT_EQ(Shell(BuildDir() + "/selfdoc dump " + (dir / "book")).out, dumped.out);
}

// There is no skip here: the name must be refused with 2 whether or not a Windows viewer was
// built.
TEST(Programs, AWindowsDocumentsNameMustEndInExe) {
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "book.txt", "@title T\n@body\nHello.\n");
  const std::string build = BuildDir() + "/selfdoc build " + (dir / "book.txt") + " --target windows-x64 -o ";
  // No extension, one cut short, and .exe that is not at the end. The advice appends to the name
  // as given, so book.ex becomes book.ex.exe.
  for (const std::string name : {"book", "book.ex", "book.exe.txt"}) {
    const Ran refused = Shell(build + (dir / name));
    EXPECT_EQ(refused.code, 2) << name;
    EXPECT_EQ(refused.out, "selfdoc: a document for windows-x64 is run by its name, which must end in .exe: give -o " +
                               (dir / name) + ".exe\nTry 'selfdoc build --help'.\n")
        << name;
    EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  }
}

TEST(Programs, AMissingWindowsViewerIsRefusedByTheTargetsName) {
  // The tool alone in a tree of its own: no viewer lies beside it.
  const selfdoc::testing::TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::copy_file(BuildDir() + "/selfdoc", dir / "bin/selfdoc");
  // Gives the owner read, write and execute, so that the shell can run the copy.
  std::filesystem::permissions(dir / "bin/selfdoc", std::filesystem::perms::owner_all);
  selfdoc::testing::WriteBytes(dir / "book.txt", "@title T\n@body\nHello.\n");
  // The output name ends in .exe, so the rule about names is met and the viewer is the only thing
  // left to refuse.
  const Ran refused = Shell(dir / "bin/selfdoc" + " build " + (dir / "book.txt") + " -o " + (dir / "book.exe") +
                            " --target windows-x64");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out.rfind("selfdoc: the viewer for windows-x64 is not installed", 0), 0u) << refused.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "book.exe"));
}

// A manuscript whose text holds every byte of code page 437 that a line can
// hold, once as {#N} and once as the character itself (where a character
// may stand for it: the attribute bytes, tab and form feed are {#N} only),
// and some box lines, blocks and accented letters.
std::string EveryByteManuscript() {
  // @output file lets the document write its text to a file; PlainOutput() depends on it.
  std::string text = "@title Every byte\n@output file\n@body\n";
  std::string escapes = "Escapes:";
  std::string glyphs = "Glyphs:";
  for (int b = 0; b < 256; ++b) {
    // Line feed and carriage return end lines, so neither can stand inside one.
    if (b == '\n' || b == '\r') continue;
    escapes += "{#" + std::to_string(b) + "}";
    // A single brace would open markup; doubled, it stands for the character.
    if (b == '{' || b == '}') {
      glyphs += std::string(2, static_cast<char>(b));
    } else if (b != 0 && std::string_view("\3\4\5\6\t\f\20\21").find(static_cast<char>(b)) == std::string_view::npos) {
      glyphs += GlyphUtf8(static_cast<std::uint8_t>(b));
    }
    // True at 63, 127, 191 and 255, which gives four pairs of lines with nothing left over. With
    // the box line that makes the 9 lines the tests count.
    if (b % 64 == 63) {
      text += escapes + "\n" + glyphs + "\n";
      escapes = "Escapes:";
      glyphs = "Glyphs:";
    }
  }
  return text + "Box \u2554\u2550\u2557 block \u2588 caf\u00E9 end\n";
}

// Runs the document dir/doc with standard output into dir/out under an
// environment of the given variables alone; its standard output.
std::string PlainOutput(const selfdoc::testing::TempDir& dir, const std::string& variables) {
  // env -i keeps the caller's own locale out. Shell() adds its 2>&1 after the > here, so standard
  // error lands in the file too, and a message of the document would show up in the text returned.
  const Ran ran = Shell("env -i " + variables + " " + (dir / "doc") + " > " + (dir / "out"));
  EXPECT_EQ(ran.code, 0) << variables << ": " << ran.out;
  return selfdoc::testing::ReadBytes(dir / "out");
}

TEST(Programs, PlainOutputIsPrintableAsciiOutsideUtf8) {
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "every.txt", EveryByteManuscript());
  const Ran built = Shell(BuildDir() + "/selfdoc build " + (dir / "every.txt") + " -o " + (dir / "doc"));
  ASSERT_EQ(built.code, 0) << built.out;
  // None of these selects UTF-8, the empty environment included. In the last one LC_CTYPE
  // overrides LANG for the character set.
  for (const std::string variables : {"LANG=C", "LC_ALL=POSIX", "", "LANG=C LC_CTYPE=en_US.ISO-8859-1"}) {
    const std::string text = PlainOutput(dir, variables);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << variables << ": " << text;
    // Box corners become +, the double line =, the full block # and the accented e a plain one.
    EXPECT_NE(text.find("Box +=+ block # cafe end\n"), std::string::npos) << variables << ": " << text;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      // A form feed may pass here beside the line feed; the manuscript holds one as {#12}.
      EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte == '\n' || byte == '\f') << variables << ": byte " << int{byte};
    }
  }
}

TEST(Programs, PlainOutputIsPrintableCharactersInUtf8) {
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "every.txt", EveryByteManuscript());
  const Ran built = Shell(BuildDir() + "/selfdoc build " + (dir / "every.txt") + " -o " + (dir / "doc"));
  ASSERT_EQ(built.code, 0) << built.out;
  const std::string text = PlainOutput(dir, "LANG=C.UTF-8");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
  EXPECT_NE(text.find("Box \u2554\u2550\u2557 block \u2588 caf\u00E9 end\n"), std::string::npos) << text;
  for (std::size_t position = 0; position < text.size();) {
    // The loop has no step of its own: NextUtf8 moves position on. ASSERT leaves the test at the
    // first malformed sequence.
    const std::optional<char32_t> c = NextUtf8(text, position);
    ASSERT_TRUE(c.has_value()) << "not UTF-8 at byte " << position;
    // Stricter than the ASCII test: the line feed is the only control allowed, so a raw form feed
    // fails, as do DEL and 0x80 to 0x9F.
    EXPECT_TRUE(*c == '\n' || (*c >= 0x20 && *c != 0x7F && !(*c >= 0x80 && *c < 0xA0))) << "U+" << std::hex << static_cast<std::uint32_t>(*c);
  }
}

// A document's messages name it by its file name, which may hold any byte:
// they show ESC, BEL, C1 and bidirectional controls as codes.
TEST(Programs, TheDocumentsMessagesQuoteItsName) {
  const selfdoc::testing::TempDir dir;
  selfdoc::testing::WriteBytes(dir / "closed.txt", "@title Closed\n@body\nNot for files.\n");
  // This is shell text, not a path: printf turns the octal codes into ESC, BEL, C2 9B (U+009B) and
  // E2 80 AE (U+202E), and the double quotes keep the result one word.
  const std::string name = "\"" + dir.path() + "/$(printf 'd\\033]0;x\\007\\302\\233\\342\\200\\256e')\"";
  ASSERT_EQ(Shell(BuildDir() + "/selfdoc build " + (dir / "closed.txt") + " -o " + name).code, 0);
  // The shown text is the same in all three environments, so even in UTF-8 the controls must
  // appear as codes.
  const struct {
    const char* variables;
    std::string shown;
  } cases[] = {
      {"LANG=C.UTF-8", "d^[]0;x^GU+009BU+202Ee: the author of this document does not allow"},
      {"LANG=C", "d^[]0;x^GU+009BU+202Ee: the author of this document does not allow"},
      {"", "d^[]0;x^GU+009BU+202Ee: the author of this document does not allow"},
  };
  // The braces in the command keep Shell()'s own 2>&1 outside the group. Added directly after >
  // /dev/null it would send standard error there as well, and nothing would be captured.
  for (const auto& c : cases) {
    // Standard error alone, standard output elsewhere than a terminal.
    const Ran ran = Shell(std::string("{ env -i ") + c.variables + " " + name + " 2>&1 > /dev/null; }");
    EXPECT_NE(ran.out.find(c.shown), std::string::npos) << c.variables << ": " << ran.out;
    for (const char* active : {"\x1B", "\x07", "\xC2\x9B", "\u202E"}) {
      EXPECT_EQ(ran.out.find(active), std::string::npos) << c.variables << ": " << ran.out;
    }
  }
}

}  // namespace
}  // namespace selfdoc::authoring
