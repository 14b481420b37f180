// Programs found and command lines quoted as the Windows shell and the C
// runtime do it.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/windows/program_search.h"

namespace selfdoc {
namespace {

// Names as the system matches them: in any case.
std::string Folded(std::string name) {
  // The cast matters for bytes above 0x7F: a negative char passed to tolower is undefined
  // behaviour.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Takes the place of the disk: FindProgramFile calls it with each name it wants to try. Case is
// ignored, so an extension from PATHEXT need not be written like the file's.
struct FakeFiles {
  std::set<std::string> names;
  bool operator()(const std::string& name) const {
    for (const std::string& held : names) {
      if (Folded(held) == Folded(name)) return true;
    }
    return false;
  }
};

TEST(ProgramSearch, AlongPathWithPathExtNeverTheCurrentDirectoryFirst) {
  // The bare notepad.EXE stands for a file in the current directory; a search that looked there
  // first would return it instead of the one in system32.
  const FakeFiles files{{"C:\\Windows\\system32\\notepad.EXE", "C:\\Tools\\notepad.BAT", "notepad.EXE",
                         "C:\\Tools\\run.CMD", "C:\\Tools\\dir with space\\x.exe", "D:\\app\\tool.com"}};
  // One entry is in quotes, which must come off before a name is joined to it, and one is empty
  // and must not stop the search before the last directory.
  const std::string path = "C:\\Windows\\system32;\"C:\\Tools\";;C:\\Tools\\dir with space";
  const struct {
    const char* name;
    const char* pathExt;
    std::optional<std::string> expected;
  } cases[] = {
      {"notepad", ".COM;.EXE;.BAT", "C:\\Windows\\system32\\notepad.EXE"},
      {"notepad", ".BAT;.EXE", "C:\\Windows\\system32\\notepad.EXE"},  // the directory first, then the extension
      {"run", "", "C:\\Tools\\run.CMD"},                                // PATHEXT unset: the system's default
      {"x.exe", "", "C:\\Tools\\dir with space\\x.exe"},                // an extension given: as it is
      {"D:\\app\\tool", ".COM;.EXE", "D:\\app\\tool.com"},              // a directory part: not searched
      {"D:\\app\\nothing", ".COM;.EXE", std::nullopt},
      {"absent", ".EXE", std::nullopt},
      {"", ".EXE", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> found = FindProgramFile(c.name, path, c.pathExt, files);
    EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.name << " with " << c.pathExt;
    // Both sides are read only when both exist; a mismatch was already reported by the check
    // above.
    if (found && c.expected) {
      EXPECT_EQ(Folded(*found), Folded(*c.expected)) << c.name << " with " << c.pathExt;
    }
  }
}

TEST(ProgramSearch, WordsAreQuotedSoThatTheCRuntimeSplitsThemBack) {
  // Backslashes are literal to the C runtime unless a quote follows them. In the sixth word two
  // stand before a quote, so they are doubled to four and a fifth escapes the quote itself. The
  // plain path has no space or quote and stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"two words", "\"two words\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir with space\\", "\"C:\\dir with space\\\\\""},  // a last backslash before the closing quote
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"C:\\plain\\path", "C:\\plain\\path"},
  };
  for (const auto& [word, quoted] : cases) EXPECT_EQ(QuotedWord(word), quoted) << word;
  EXPECT_EQ(CommandLine({"C:\\Program Files\\x.exe", "-n", "a b"}), "\"C:\\Program Files\\x.exe\" -n \"a b\"");
}

TEST(ProgramSearch, BatchFilesTakeNoArgumentTheInterpreterWouldActOn) {
  // The extension is matched in any case, as Windows does with file names.
  EXPECT_TRUE(IsBatchFile("C:\\Tools\\RUN.CMD"));
  EXPECT_TRUE(IsBatchFile("setup.bat"));
  EXPECT_FALSE(IsBatchFile("setup.exe"));
  EXPECT_TRUE(SafeForBatch("report.txt"));
  EXPECT_TRUE(SafeForBatch("C:\\dir\\file-1.txt"));
  // Each word holds a character that cmd gives a meaning of its own, such as & and | between
  // commands, % and ! around variables, or ^ as its escape. Quoting by the C runtime's rules does
  // not cover these, so such words are refused.
  for (const char* unsafe : {"a&calc", "x|y", "50%", "<in", "\"quoted\"", "^", "!v!", "(x)"}) {
    EXPECT_FALSE(SafeForBatch(unsafe)) << unsafe;
  }
}

}  // namespace
}  // namespace selfdoc
