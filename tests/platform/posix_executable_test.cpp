// The files the viewer may have been started from when /proc is not there:
// the name it was run by, with a "/" as it is, else along the PATH.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/posix_executable.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using selfdoc::testing::TempDir;

void MakeFile(const std::string& path, bool executable) {
  selfdoc::testing::WriteBytes(path, "#!/bin/sh\n");
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(ExecutablesNamedBy, TakeANameWithASlashAsItIsAndSearchThePathForOneWithout) {
  const TempDir dir;
  for (const std::string folder : {"a", "b", "c", "d"}) std::filesystem::create_directory(dir / folder);
  MakeFile(dir / "a/doc", false);             // not executable: passed over
  std::filesystem::create_directory(dir / "b/doc");  // a directory: passed over
  MakeFile(dir / "c/doc", true);
  MakeFile(dir / "d/doc", true);
  const std::string path = (dir / "a") + ":" + (dir / "b") + ":" + (dir / "missing") + ":" + (dir / "c") + ":" + (dir / "d");
  struct Case {
    std::string argv0;
    std::string pathVariable;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"doc", path, {dir / "c/doc", dir / "d/doc"}},
      {"./doc", path, {"./doc"}},
      {dir / "a/doc", path, {dir / "a/doc"}},  // named with a "/": the caller checks what it carries
      {"doc", "", {}},
      {"other", path, {}},
      {"", path, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecutablesNamedBy(c.argv0, c.pathVariable), c.expected) << c.argv0 << " along " << c.pathVariable;
  }
}

TEST(ExecutablesNamedBy, AnEmptyPathEntryIsTheCurrentDirectory) {
  const TempDir dir;
  MakeFile(dir / "doc", true);
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::vector<std::string> found = ExecutablesNamedBy("doc", "/nonexistent::/also-not");
  ASSERT_EQ(::chdir(before.c_str()), 0);
  EXPECT_EQ(found, std::vector<std::string>{"doc"});
}

TEST(OwnExecutableCandidates, WithProcIsOnlyWhatProcNames) {
  ASSERT_TRUE(OwnExecutablePath().has_value());
  EXPECT_EQ(OwnExecutableCandidates("doc", "/bin:/usr/bin"), std::vector<std::string>{*OwnExecutablePath()});
}

}  // namespace
}  // namespace selfdoc
