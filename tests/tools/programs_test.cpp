// The built programs as a shell runs them: --version of both, --help of each
// command, and a document bound to the real viewer, which check accepts as a
// selfdoc viewer.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "selfdoc/command_help.h"
#include "support/temp_dir.h"

namespace selfdoc::authoring {
namespace {

std::string BuildDir() {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  return build != nullptr ? build : ".";
}

struct Ran {
  std::string out;  // standard output and standard error
  int code = -1;
};

Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ran;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) ran.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

TEST(Programs, BothSayTheirVersion) {
  const Ran tool = Shell(BuildDir() + "/selfdoc --version");
  EXPECT_EQ(tool.code, 0);
  EXPECT_EQ(tool.out, std::string("selfdoc ") + SELFDOC_VERSION + "\n");
  const Ran viewer = Shell(BuildDir() + "/selfdoc-viewer --version");
  EXPECT_EQ(viewer.code, 0);
  EXPECT_EQ(viewer.out.rfind(std::string("selfdoc-viewer ") + SELFDOC_VERSION + "\n", 0), 0u) << viewer.out;
}

TEST(Programs, EveryCommandHasItsHelp) {
  for (const std::string command : {"build", "view", "dump", "check", "bind"}) {
    const Ran help = Shell(BuildDir() + "/selfdoc " + command + " --help");
    EXPECT_EQ(help.code, 0) << command;
    EXPECT_EQ(help.out, CommandHelp(command)) << command;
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
  EXPECT_EQ(checked.out.rfind(dir / "book" + ": ok: 1 lines", 0), 0u) << checked.out;
  // The tool is no viewer, though it knows the viewer's identity.
  const Ran refused = Shell(BuildDir() + "/selfdoc build " + (dir / "book.txt") + " -o " + (dir / "other") +
                            " --viewer " + BuildDir() + "/selfdoc");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("is selfdoc itself, not a selfdoc viewer"), std::string::npos) << refused.out;
}

}  // namespace
}  // namespace selfdoc::authoring
