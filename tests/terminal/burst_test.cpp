// Keys that arrive together are applied before the screen is written once:
// 50 Downs in one write to a pseudo-terminal cost about one screen's redraw,
// not 50 scrolls.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "built_program.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

namespace fs = std::filesystem;

// A program on a pseudo-terminal of 80 x 25, its output read whole.
class PtyRun {
 public:
  explicit PtyRun(const std::string& program) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("SELFDOC_STATE", "off", 1);
      unsetenv("LINES");
      unsetenv("COLUMNS");
      unsetenv("NO_COLOR");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Writes the bytes in one write and gives what the program sends back,
  // up to the first pause in its output.
  std::string Answer(const std::string& keys) {
    if (!keys.empty() && write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return {};
    std::string out;
    char buffer[65536];
    // The first byte may take a while on a loaded machine; then the output
    // runs until it pauses.
    for (int wait = 5000; poll_(wait); wait = 300) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  bool poll_(int milliseconds) {
    pollfd output{master_, POLLIN, 0};
    return poll(&output, 1, milliseconds) > 0;
  }

  pid_t pid_ = -1;
  int master_ = -1;
};

TEST(Burst, FiftyDownsInOneWriteAreOneScreenWrite) {
  fs::path tool;
  ASSERT_NO_FATAL_FAILURE(selfdoc::testing::FindBuiltProgram("selfdoc", tool));
  const selfdoc::testing::TempDir dir;
  std::string manuscript = "@title Burst\n@body\n";
  for (int n = 1; n <= 300; ++n) manuscript += "Line " + std::to_string(n) + " of the text\n";
  selfdoc::testing::WriteBytes(dir / "book.txt", manuscript);
  ASSERT_EQ(std::system((tool.string() + " build " + (dir / "book.txt") + " -o " + (dir / "book")).c_str()), 0);

  PtyRun run(dir / "book");
  ASSERT_TRUE(run.started());
  const std::string first = run.Answer("");
  ASSERT_NE(first.find("Line 23 of the text"), std::string::npos) << "no first screen";
  // Only changed cells are written, so the text is not looked for in what
  // follows: its size tells. One Down scrolls and writes a line; a PgDn
  // writes a whole new window, what one screen write of new text costs.
  run.Answer("\033OB");
  const std::string down = run.Answer("\033OB");
  const std::string page = run.Answer("\033[6~");
  ASSERT_GT(down.size(), 0u);
  ASSERT_GT(page.size(), 0u);
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "\033OB";
  const std::string burst = run.Answer(fifty);
  EXPECT_GT(burst.size(), 0u);
  EXPECT_LE(burst.size(), page.size() + page.size() / 4)
      << "50 Downs cost " << burst.size() << " bytes, a new window " << page.size() << ", one Down " << down.size();
}

}  // namespace
}  // namespace selfdoc
