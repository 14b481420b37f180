// A printer command gets the job on its standard input, nowhere for its
// output, and no other descriptor of the viewer's.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/host/posix_printer.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// The descriptors that `ls -l /proc/self/fd` lists ("... NUMBER -> TARGET"),
// but the one ls opened to read its own descriptor folder.
std::set<std::string> DescriptorsListed(const std::string& listing) {
  std::set<std::string> numbers;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string target = line.substr(arrow + 4);
    const std::size_t blank = line.rfind(' ', arrow - 1);
    if (target.rfind("/proc/", 0) == 0 && target.ends_with("/fd")) continue;
    numbers.insert(line.substr(blank + 1, arrow - blank - 1));
  }
  return numbers;
}

TEST(PosixPrinter, ACommandInheritsOnlyTheStandardDescriptors) {
  const TempDir directory;
  const int passedOn = open("/dev/null", O_RDONLY);  // as a parent might have left it
  ASSERT_GE(passedOn, 3);
  const std::string listing = directory / "fds";
  PosixPrinter spooler("|cat > /dev/null; ls -l /proc/self/fd > '" + listing + "'",
                       "/usr/bin:/bin");
  spooler.Open();
  ASSERT_EQ(spooler.StartRun(), kOk);
  EXPECT_EQ(spooler.Write("a job"), kOk);
  EXPECT_EQ(spooler.EndRun(), kOk);
  close(passedOn);
  const std::string listed = ReadBytes(listing);
  EXPECT_EQ(DescriptorsListed(listed), (std::set<std::string>{"0", "1", "2"})) << listed;
}

}  // namespace
}  // namespace selfdoc
