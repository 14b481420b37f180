// Programs found and command lines quoted as the Windows shell and the C
// runtime do it.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/path_search.h"
#include "platform/windows/command_line.h"
#include "platform/windows/windows_paths.h"
#include "support/scripted_backend.h"

namespace selfdoc {
namespace {

// Names as the system matches them: in any case.
std::string Folded(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Files in memory named as Windows names them, in any case, by its rules.
class FakeFiles : public MemoryFileSystem {
 public:
  explicit FakeFiles(std::initializer_list<std::string> names) {
    paths = kWindowsPathRules;
    for (const std::string& name : names) AddFile(Folded(name), "");
  }
  std::optional<FileEntry> FindFirst(std::string_view path) override {
    std::optional<FileEntry> entry = MemoryFileSystem::FindFirst(Folded(std::string(path)));
    if (entry) entry->executable = true;
    return entry;
  }
};

TEST(ProgramSearch, AlongPathWithPathExtNeverTheCurrentDirectoryFirst) {
  FakeFiles files{"C:\\Windows\\system32\\notepad.EXE", "C:\\Tools\\notepad.BAT", "notepad.EXE",
                  "C:\\Tools\\run.CMD", "C:\\Tools\\dir with space\\x.exe", "D:\\app\\tool.com"};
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
      {"absent", ".EXE", std::nullopt},
      {"", ".EXE", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> found =
        FindOnPath(files, c.name, SearchRule::kProgram, path, std::string(c.pathExt));
    EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.name << " with " << c.pathExt;
    if (found && c.expected) {
      EXPECT_EQ(Folded(*found), Folded(*c.expected)) << c.name << " with " << c.pathExt;
    }
  }
  // A placed name that is not there is taken as written: the system that
  // starts it says that it is missing.
  EXPECT_EQ(FindOnPath(files, "D:\\app\\nothing", SearchRule::kProgram, path, std::string(".COM;.EXE")),
            "D:\\app\\nothing");
}

TEST(ProgramSearch, WindowsPathRules) {
  const PathRules& rules = kWindowsPathRules;
  EXPECT_EQ(rules.SplitList("C:\\a;\"C:\\Program Files\\x\";;D:\\b"),
            (std::vector<std::string_view>{"C:\\a", "C:\\Program Files\\x", "", "D:\\b"}));
  EXPECT_TRUE(rules.HasDirectoryPart("C:run") && rules.HasDirectoryPart("dir\\run") && rules.HasDirectoryPart("dir/run"));
  EXPECT_FALSE(rules.HasDirectoryPart("run"));
  EXPECT_EQ(rules.ProgramFileNames("run", std::string(".COM;.EXE")), (std::vector<std::string>{"run.COM", "run.EXE"}));
  EXPECT_EQ(rules.ProgramFileNames("run", std::nullopt).size(), 4u);
  EXPECT_EQ(rules.ProgramFileNames("run.bat", std::string(".EXE")), std::vector<std::string>{"run.bat"});
  EXPECT_EQ(rules.Joined("C:\\Tools", "run.CMD"), "C:\\Tools\\run.CMD");
  EXPECT_EQ(rules.Joined("C:\\Tools\\", "run.CMD"), "C:\\Tools\\run.CMD");
}

TEST(ProgramSearch, WordsAreQuotedSoThatTheCRuntimeSplitsThemBack) {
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
  EXPECT_TRUE(IsBatchFile("C:\\Tools\\RUN.CMD"));
  EXPECT_TRUE(IsBatchFile("setup.bat"));
  EXPECT_FALSE(IsBatchFile("setup.exe"));
  EXPECT_TRUE(SafeForBatch("report.txt"));
  EXPECT_TRUE(SafeForBatch("C:\\dir\\file-1.txt"));
  for (const char* unsafe : {"a&calc", "x|y", "50%", "<in", "\"quoted\"", "^", "!v!", "(x)"}) {
    EXPECT_FALSE(SafeForBatch(unsafe)) << unsafe;
  }
  // The path goes in quotes, where only a "%" still expands.
  EXPECT_TRUE(SafeBatchPath("C:\\Program Files (x86)\\A&B\\run.bat"));
  EXPECT_FALSE(SafeBatchPath("C:\\%USERNAME%\\run.bat"));
  EXPECT_FALSE(SafeBatchPath("C:\\100%\\run.cmd"));
}

TEST(ProgramSearch, TheCommandInterpreterNamedGetsItsArgumentsAsWritten) {
  for (const char* path : {"C:\\Windows\\System32\\cmd.exe", "C:\\WINDOWS\\system32\\CMD.EXE", "cmd", "D:cmd.exe",
                           "C:/Windows/System32/cmd.exe"}) {
    EXPECT_TRUE(IsCommandInterpreter(path)) << path;
  }
  for (const char* path : {"C:\\Tools\\mycmd.exe", "C:\\cmd.exe\\tool.exe", "cmd.bat", "C:\\Tools\\cmd.com"}) {
    EXPECT_FALSE(IsCommandInterpreter(path)) << path;
  }
  // What the author wrote is what cmd reads: no quotes of the C runtime's
  // around "a b" nor backslashes before its quotes.
  EXPECT_EQ(InterpreterCommandLine("C:\\Windows\\System32\\cmd.exe", {"/c", "echo", "\"a", "b\"", ">", "out.txt"}),
            "C:\\Windows\\System32\\cmd.exe /c echo \"a b\" > out.txt");
  EXPECT_EQ(InterpreterCommandLine("C:\\Program Files\\cmd.exe", {"/c", "dir", "%TEMP%"}),
            "\"C:\\Program Files\\cmd.exe\" /c dir %TEMP%");
  EXPECT_EQ(InterpreterCommandLine("C:\\Windows\\System32\\cmd.exe", {}), "C:\\Windows\\System32\\cmd.exe");
}

}  // namespace
}  // namespace selfdoc
