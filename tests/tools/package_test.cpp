// The Debian package cpack makes of the build: what it holds and where, its
// dependencies, and the installed tool, manual page and completions working
// from the installed paths, run from another directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "tools/shell_run.h"

namespace selfdoc::authoring {
namespace {

namespace fs = std::filesystem;

using selfdoc::testing::TempDir;
using selfdoc::testing::WriteBytes;
using testing::BuildDir;
using testing::RunShell;

// Asks the shell whether a program can be found, which decides what the package test can run. The
// test builds the package from the build tree, reads its fields and file list, unpacks it under a
// temporary root and runs the tool from there. The steps depend on one another: the package path
// found after cpack serves the later dpkg-deb calls, and the unpacked root serves the tool, manual
// page and completion checks. Without the packaging programs the whole test is skipped, while a
// missing man or fish drops just its own part.
bool HasProgram(const TempDir& dir, const std::string& name) {
  return RunShell(dir, "command -v " + name + " >/dev/null").code == 0;
}

TEST(Package, InstallsAToolThatWorksFromItsInstalledPaths) {
  const TempDir dir;
  for (const char* program : {"cpack", "dpkg-deb", "dpkg-shlibdeps"}) {
    if (!HasProgram(dir, program)) GTEST_SKIP() << program << " is not installed (Debian: cmake, dpkg-dev)";
  }
  // An absolute path keeps the config file reachable whatever directory the shell command runs in.
  const std::string build = fs::absolute(BuildDir()).string();
  const testing::ShellRun packed =
      RunShell(dir, "cpack -G DEB --config '" + build + "/CPackConfig.cmake' -B '" + (dir / "out") + "' >/dev/null");
  ASSERT_EQ(packed.code, 0) << packed.err;
  std::string deb;
  // The package is found by its extension, so the test does not depend on how cpack names the
  // file.
  for (const auto& entry : fs::directory_iterator(dir / "out")) {
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  }
  ASSERT_FALSE(deb.empty());

  // The package's name, version and the libraries the programs link.
  const testing::ShellRun fields = RunShell(dir, "dpkg-deb -f '" + deb + "' Package Version Depends");
  EXPECT_NE(fields.out.find("Package: selfdoc\n"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find(std::string("Version: ") + SELFDOC_VERSION + "\n"), std::string::npos) << fields.out;
  // Matching part of the field is enough, since Debian library package names often carry a
  // version, as libicu does.
  for (const char* library : {"libc6", "libcmark-gfm", "libgumbo", "libyaml", "libicu"}) {
    EXPECT_NE(fields.out.find(library), std::string::npos) << library << " in " << fields.out;
  }
  const testing::ShellRun listed = RunShell(dir, "dpkg-deb -c '" + deb + "'");
  for (const char* path :
       {"./usr/bin/selfdoc", "./usr/bin/guide", "./usr/share/selfdoc/HELP.DOC",
        "./usr/share/selfdoc/viewers/linux-x86_64/selfdoc-viewer", "./usr/share/man/man1/selfdoc.1",
        "./usr/share/bash-completion/completions/selfdoc", "./usr/share/zsh/vendor-completions/_selfdoc",
        "./usr/share/fish/vendor_completions.d/selfdoc.fish", "./usr/share/doc/selfdoc/manuscript-format.md",
        "./usr/share/doc/selfdoc/examples/manual/manual.txt"}) {
    // The space before and the newline after make the whole path match: "selfdoc.1.gz" would not
    // pass for "selfdoc.1".
    EXPECT_NE(listed.out.find(" " + std::string(path) + "\n"), std::string::npos) << path;
  }

  const std::string root = dir / "root";
  // Extracting with -x only writes the files under root; the package is not registered with the
  // system and needs no administrator rights.
  ASSERT_EQ(RunShell(dir, "dpkg-deb -x '" + deb + "' '" + root + "'").code, 0);
  const std::string tool = root + "/usr/bin/selfdoc";
  // From elsewhere: the version, and a document bound to the installed viewer.
  fs::create_directory(dir / "work");
  WriteBytes(dir / "work/book.txt", "@title T\n@body\nHello.\n");
  const std::string work = "cd '" + (dir / "work") + "' && ";
  const testing::ShellRun version = RunShell(dir, work + "'" + tool + "' --version");
  EXPECT_EQ(version.out, std::string("selfdoc ") + SELFDOC_VERSION + "\n");
  // The output must begin with the line from check, so build has to leave standard output empty
  // when it succeeds.
  const testing::ShellRun built = RunShell(dir, work + "'" + tool + "' build book.txt -o book && '" + tool + "' check book");
  EXPECT_EQ(built.code, 0) << built.err;
  EXPECT_EQ(built.out.rfind("book: ok: 1 line", 0), 0u) << built.out;
  const testing::ShellRun targets = RunShell(dir, work + "'" + tool + "' build --list-targets");
  // The viewer must be found under the temporary root, which shows that the tool looks for it
  // relative to its own place and not at a fixed /usr/share.
  EXPECT_NE(targets.out.find(root + "/usr/share/selfdoc/viewers/linux-x86_64/selfdoc-viewer"), std::string::npos)
      << targets.out;

  // man selfdoc by the installed page, which names the docs where they are.
  if (HasProgram(dir, "man")) {
    // MANPATH points man at the unpacked pages, and -P cat keeps a pager from waiting for keys.
    const testing::ShellRun page = RunShell(dir, work + "MANPATH='" + root + "/usr/share/man' man -P cat selfdoc");
    EXPECT_NE(page.out.find("selfdoc - make self-displaying documents"), std::string::npos) << page.err;
    EXPECT_NE(page.out.find("/usr/share/doc/selfdoc/manuscript-format.md"), std::string::npos);
  }
  // bash's completion from its installed place, with the installed tool.
  const testing::ShellRun completed = RunShell(
      dir, work + "PATH='" + root + "/usr/bin':\"$PATH\" bash -c 'source \"$0\"; COMP_WORDS=(selfdoc build -t linux-x);"
                  " COMP_CWORD=3; _selfdoc; echo \"${COMPREPLY[@]}\"' '" + root +
                  "/usr/share/bash-completion/completions/selfdoc'");
  EXPECT_EQ(completed.out, "linux-x86_64\n") << completed.err;
  if (HasProgram(dir, "fish")) {
    // --no-config keeps the user's own fish settings out. complete -C prints a description after a
    // tab, so cut leaves the bare word.
    const testing::ShellRun fish = RunShell(
        dir, work + "PATH='" + root + "/usr/bin':\"$PATH\" fish --no-config -c 'source $argv[1]; complete -C \"selfdoc bu\" | cut -f1' '" +
                 root + "/usr/share/fish/vendor_completions.d/selfdoc.fish'");
    EXPECT_EQ(fish.out, "build\n") << fish.err;
  }
}

}  // namespace
}  // namespace selfdoc::authoring
