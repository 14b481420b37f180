// The shells' completions of selfdoc: commands, each command's options, the
// installed targets after --target (also as --target=), and files; run in
// bash, fish and zsh as a user's shell runs them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "tools/shell_run.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::ReadBytes;
using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::BuildDir;
using testing::RunShell;

// Feeds partly typed selfdoc command lines to the completion scripts of three shells and compares
// what each offers. Each test has its table of cases and runs its shell through RunShell, with
// InDir putting the built tool first in the PATH and the scratch directory's two files there to be
// completed. Bash and fish print their candidates; zsh is driven by a helper script that writes
// the completed line to a file. Tests whose shell or program is not installed are skipped. The
// last test installs the build under a scratch prefix and looks for the scripts there.
const std::string kCompletions = std::string(SELFDOC_SOURCE_ROOT) + "/tools/selfdoc/completions";

// The shell command with the built tool first in the PATH, in dir.
std::string InDir(const TempDir& dir, const std::string& command) {
  // The build directory is made absolute because the shell changes directory first, after which a
  // relative path would point elsewhere. The PATH assignment holds for one simple command, so a
  // pipeline has to be wrapped in a shell of its own, as the callers do.
  return "cd '" + dir.path() + "' && PATH='" + fs::absolute(BuildDir()).string() + "':\"$PATH\" " + command;
}

// Whether the build made the arm64 viewer, which the targets then name.
bool ArmViewerBuilt() { return fs::exists(BuildDir() + "/viewers/linux-arm64/selfdoc-viewer"); }

bool HasProgram(const std::string& name) {
  const TempDir dir;
  // "command -v" fails for a name the shell cannot find, so the exit code is the answer.
  return RunShell(dir, "command -v " + name + " >/dev/null").code == 0;
}

// In the bash and fish tests expected is the list of candidates, order included; in the zsh test
// it is the whole line after completion.
struct CompletionCase {
  std::string typed;     // the command line up to the cursor
  std::string expected;  // what the shell offers, one a line
};

class Completions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two names start with different letters, so one typed letter is enough to single out a
    // file.
    WriteBytes(dir_ / "book.txt", "@body\nx\n");
    WriteBytes(dir_ / "notes.md", "# N\n");
  }
  TempDir dir_;
};

TEST_F(Completions, BashOffersCommandsOptionsTargetsAndFiles) {
  // The case with blanks around "=" imitates bash, which by default splits words at that sign
  // before it calls a completion; the read below splits at blanks only.
  const CompletionCase cases[] = {
      {"selfdoc bu", "build\n"},
      {"selfdoc c", "convert\ncheck\n"},
      {"selfdoc -", "-h\n--help\n-V\n--version\n"},
      {"selfdoc build --ver", "--verbose\n"},
      {"selfdoc new --", "--markdown\n--help\n"},
      {"selfdoc build -t linux-", "linux-x86_64\n" + std::string(ArmViewerBuilt() ? "linux-arm64\n" : "")},
      {"selfdoc build --target = linux-x", "linux-x86_64\n"},
      {"selfdoc build b", "book.txt\n"},
      {"selfdoc check n", "notes.md\n"},
      {"selfdoc build book.txt -o no", "notes.md\n"},
      {"selfdoc help ch", "check\n"},
  };
  for (const CompletionCase& c : cases) {
    // Does by hand what bash does on a Tab: split the line into COMP_WORDS, point COMP_CWORD at
    // the last word, call _selfdoc and print COMPREPLY. "selfdoc bu" gives two words and index 1.
    // As read drops a trailing blank, a line that ends in one gets an empty last word, meaning
    // that a new word is to be completed.
    const testing::ShellRun ran = RunShell(
        dir_, InDir(dir_, "bash -c 'source \"$0\"; read -ra COMP_WORDS <<< \"$1\"; [[ $1 == *\" \" ]] && COMP_WORDS+=(\"\");"
                          " COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _selfdoc; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" +
                          kCompletions + "/selfdoc.bash' '" + c.typed + "'"));
    EXPECT_EQ(ran.code, 0) << c.typed << ": " << ran.err;
    EXPECT_EQ(ran.out, c.expected) << c.typed;
  }
}

TEST_F(Completions, FishOffersCommandsOptionsTargetsAndFiles) {
  if (!HasProgram("fish")) GTEST_SKIP() << "fish is not installed (Debian: fish)";
  const CompletionCase cases[] = {
      {"selfdoc bu", "build\n"},
      {"selfdoc build --ta", "--target\n"},
      {"selfdoc build -t linux-x", "linux-x86_64\n"},
      {"selfdoc build --target=linux-x", "--target=linux-x86_64\n"},
      {"selfdoc build b", "book.txt\n"},
      {"selfdoc help co", "convert\n"},
  };
  for (const CompletionCase& c : cases) {
    // Fish prints each candidate with its description after a tab; cut keeps the candidate.
    // Without the user's configuration, the result does not depend on who runs the test.
    const testing::ShellRun ran = RunShell(
        dir_, InDir(dir_, "fish --no-config -c 'source $argv[1]; complete -C $argv[2] | cut -f1' '" +
                          kCompletions + "/selfdoc.fish' '" + c.typed + "'"));
    EXPECT_EQ(ran.code, 0) << c.typed << ": " << ran.err;
    EXPECT_EQ(ran.out, c.expected) << c.typed;
  }
}

TEST_F(Completions, ZshCompletesTheLineAsTypedWithATab) {
  if (!HasProgram("zsh")) GTEST_SKIP() << "zsh is not installed (Debian: zsh)";
  // The trailing space is part of what is expected: zsh adds it once a single match has completed
  // the word.
  const CompletionCase cases[] = {
      {"selfdoc bu", "selfdoc build "},
      {"selfdoc build --verb", "selfdoc build --verbose "},
      {"selfdoc build --target=linux-x", "selfdoc build --target=linux-x86_64 "},
      {"selfdoc build -t linux-x", "selfdoc build -t linux-x86_64 "},
      {"selfdoc check note", "selfdoc check notes.md "},
      {"selfdoc help dum", "selfdoc help dump "},
  };
  const std::string script = std::string(SELFDOC_SOURCE_ROOT) + "/tests/tools/completion/zsh_complete.zsh";
  for (const CompletionCase& c : cases) {
    const std::string out = dir_ / "line";
    // Otherwise a run that writes nothing could pass or fail on the line of the case before.
    fs::remove(out);
    // The time limit turns a shell that waits for input forever into a nonzero exit code, and -f
    // skips the user's startup files.
    const testing::ShellRun ran = RunShell(
        dir_, InDir(dir_, "timeout 20 zsh -f '" + script + "' '" + kCompletions + "' '" + dir_.path() + "' '" + out +
                              "' '" + c.typed + "'"));
    EXPECT_EQ(ran.code, 0) << c.typed << ": " << ran.err;
    EXPECT_EQ(ReadBytes(out), c.expected + "\n") << c.typed;
  }
}

TEST(CompletionsInstalled, CmakeInstallPutsEachWhereItsShellLooks) {
  const TempDir dir;
  if (!HasProgram("cmake")) GTEST_SKIP() << "cmake is not installed";
  const std::string prefix = dir / "local";
  // The prefix lies in the scratch directory, so the test does not touch the system's own folders.
  const testing::ShellRun installed =
      RunShell(dir, "cmake --install '" + fs::absolute(BuildDir()).string() + "' --prefix '" + prefix + "' >/dev/null");
  ASSERT_EQ(installed.code, 0) << installed.err;
  // Under any prefix but /usr, zsh's folder is site-functions (in zsh's
  // path for /usr/local); the package's /usr takes vendor-completions.
  for (const char* path : {"share/bash-completion/completions/selfdoc", "share/zsh/site-functions/_selfdoc",
                           "share/fish/vendor_completions.d/selfdoc.fish"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + path)) << path;
  }
  EXPECT_EQ(ReadBytes(prefix + "/share/bash-completion/completions/selfdoc"), ReadBytes(kCompletions + "/selfdoc.bash"));
}

}  // namespace
}  // namespace selfdoc::authoring
