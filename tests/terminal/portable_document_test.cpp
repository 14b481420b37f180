// A document as it reaches a reader's machine: a static program that needs
// no library, no environment but TERM and no file beside itself, and the same
// document built for arm64 Linux, run under qemu-user, showing what the
// x86-64 one shows.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "built_program.h"
#include "support/temp_dir.h"
#include "tmux_harness.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;
using selfdoc::testing::TempDir;
using selfdoc::testing::TmuxHarness;

struct Ran {
  std::string out;  // standard output only
  int code = -1;
};

Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) ran.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The text the guide's first screen shows, in every locale.
constexpr const char* kFirstScreenText = "the user guide";

// Where the text of a first screen ends and its colours begin.
constexpr const char* kColoursFollow = "-- colours --\n";

// The pane a program shows first, with its colours, once kFirstScreenText is
// on it and the pane has stopped changing.
std::string FirstScreen(const std::vector<std::string>& argv,
                        const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  TmuxHarness tmux;
  if (!tmux.Start(80, 25, argv, environment)) return "tmux refused to start " + argv.front();
  if (!tmux.WaitForText(kFirstScreenText)) return "no first screen:\n" + tmux.ScreenText();
  std::string last;
  tmux.WaitUntil([&] {
    std::string now = tmux.ScreenText() + kColoursFollow;
    for (const auto& row : tmux.CaptureCells()) {
      for (const auto& cell : row) now += std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + " ";
    }
    const bool settled = now == last;
    last = std::move(now);
    return settled;
  });
  return last;
}

// The rows of a first screen, without its colours.
std::string TextOf(const std::string& screen) { return screen.substr(0, screen.find(kColoursFollow)); }

// A sanitized build links the viewer with the sanitizers' shared runtimes.
#define SKIP_UNLESS_STATIC()                                                                  \
  if (!SELFDOC_STATIC_VIEWER) GTEST_SKIP() << "the viewer of a sanitized build is not static"

TEST(StaticViewer, NeedsNoSharedLibrary) {
  SKIP_UNLESS_STATIC();
  fs::path viewer;
  fs::path guide;
  ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("selfdoc-viewer", viewer));
  ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("guide", guide));
  std::vector<fs::path> programs = {viewer, guide};
  const fs::path arm64 = viewer.parent_path() / "viewers/linux-arm64/selfdoc-viewer";
  if (fs::exists(arm64)) programs.push_back(arm64);
  for (const fs::path& program : programs) {
    const Ran header = Shell("readelf -h " + Quoted(program.string()));
    ASSERT_EQ(header.code, 0) << "readelf is missing (Debian: binutils)";
    const Ran dynamic = Shell("readelf -d " + Quoted(program.string()) + " 2>&1");
    EXPECT_EQ(dynamic.out.find("NEEDED"), std::string::npos) << program << ":\n" << dynamic.out;
    EXPECT_EQ(Shell("readelf -l " + Quoted(program.string()) + " | grep -c INTERP").out, "0\n") << program;
  }
}

TEST(StaticViewer, ShowsItsFirstScreenWithNoEnvironmentButTerm) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  fs::path guide;
  ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("guide", guide));
  // LC_ALL=C, as the bare environment's locale is: the same text. (The
  // colours may differ: the environment says how many the terminal shows.)
  const std::string expected = FirstScreen({guide.string()}, {{"LC_ALL", "C"}});
  const std::string bare = FirstScreen({"env", "-i", "TERM=tmux-256color", guide.string()});
  EXPECT_NE(bare.find(kFirstScreenText), std::string::npos) << bare;
  EXPECT_EQ(TextOf(bare), TextOf(expected));
}

// chroot needs root (or CAP_SYS_CHROOT); elsewhere the test says so and skips.
bool MayChangeRoot() {
  return geteuid() == 0 && Shell("chroot / /bin/true 2>/dev/null").code == 0;
}

TEST(StaticViewer, RunsInADirectoryTreeHoldingNothingButItself) {
  SKIP_UNLESS_STATIC();
  if (!MayChangeRoot()) GTEST_SKIP() << "chroot is not permitted here (needs root)";
  fs::path guide;
  ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("guide", guide));
  const TempDir root;
  fs::copy_file(guide, root / "doc");
  // No /proc, no C library, no locale files: the program finds itself by
  // the name it was run by.
  std::string chroot = Shell("command -v chroot").out;
  while (!chroot.empty() && chroot.back() == '\n') chroot.pop_back();
  const Ran inside = Shell("env -i " + chroot + " " + Quoted(root.path()) + " /doc");
  const Ran outside = Shell("env -i " + Quoted(guide.string()));
  EXPECT_EQ(inside.code, 0);
  EXPECT_GT(inside.out.size(), 10000u);
  EXPECT_TRUE(inside.out == outside.out) << "the text differs in the chroot (" << inside.out.size()
                                         << " bytes against " << outside.out.size() << ")";
}

TEST(StaticViewer, ShowsItsFirstScreenInATreeHoldingNothingButItself) {
  SKIP_UNLESS_STATIC();
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!MayChangeRoot()) GTEST_SKIP() << "chroot is not permitted here (needs root)";
  fs::path guide;
  ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("guide", guide));
  const TempDir root;
  fs::copy_file(guide, root / "doc");
  std::string chroot = Shell("command -v chroot").out;
  while (!chroot.empty() && chroot.back() == '\n') chroot.pop_back();
  // No terminfo database and no locale files: the built-in description of
  // the pane's terminal, and UTF-8 because the locale's name says so.
  const std::string expected = FirstScreen({guide.string()});
  const std::string inside = FirstScreen({chroot, root.path(), "/doc"});
  EXPECT_NE(inside.find(kFirstScreenText), std::string::npos) << inside;
  EXPECT_EQ(inside, expected);
}

// The document built from the guide's manuscript for target, in dir.
fs::path GuideFor(const std::string& target, const TempDir& dir) {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  const std::string tool = Quoted(std::string(build != nullptr ? build : ".") + "/selfdoc");
  const std::string out = dir / ("guide-" + target);
  if (!fs::exists(dir / "guide.txt")) {
    Shell(tool + " dump " + Quoted(std::string(build != nullptr ? build : ".") + "/guide") + " > " +
          Quoted(dir / "guide.txt"));
  }
  const Ran built = Shell(tool + " build " + Quoted(dir / "guide.txt") + " -o " + Quoted(out) + " --target " + target);
  return built.code == 0 ? fs::path(out) : fs::path();
}

class Arm64Document : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path viewer;
    ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("selfdoc-viewer", viewer));
    if (!fs::exists(viewer.parent_path() / "viewers/linux-arm64/selfdoc-viewer")) {
      GTEST_SKIP() << "no arm64 viewer was built (aarch64-linux-gnu-g++ missing)";
    }
    if (Shell("qemu-aarch64 --version >/dev/null 2>&1").code != 0) {
      GTEST_SKIP() << "qemu-aarch64 is not installed (Debian: qemu-user)";
    }
    x86_ = GuideFor("linux-x86_64", dir_);
    arm64_ = GuideFor("linux-arm64", dir_);
    ASSERT_FALSE(x86_.empty());
    ASSERT_FALSE(arm64_.empty());
  }

  TempDir dir_;
  fs::path x86_;
  fs::path arm64_;
};

TEST_F(Arm64Document, WritesTheSamePlainTextByteForByte) {
  const Ran x86 = Shell(Quoted(x86_.string()) + " | cat");
  const Ran arm64 = Shell("qemu-aarch64 " + Quoted(arm64_.string()) + " | cat");
  EXPECT_EQ(arm64.code, 0);
  EXPECT_GT(arm64.out.size(), 10000u);
  EXPECT_TRUE(arm64.out == x86.out) << "the arm64 document's text differs (" << arm64.out.size() << " bytes against "
                                    << x86.out.size() << ")";
}

TEST_F(Arm64Document, ShowsTheSameFirstScreen) {
  if (!TmuxHarness::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::string x86 = FirstScreen({x86_.string()});
  const std::string arm64 = FirstScreen({"qemu-aarch64", arm64_.string()});
  EXPECT_NE(x86.find(kFirstScreenText), std::string::npos) << x86;
  EXPECT_EQ(arm64, x86);
}

}  // namespace
}  // namespace selfdoc
