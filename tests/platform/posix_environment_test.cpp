#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/posix_clock.h"
#include "platform/host/posix_environment.h"
#include "platform/host/posix_executable.h"
#include "scoped_state.h"

namespace selfdoc {
namespace {

TEST(PosixEnvironment, ParametersAreTheArgumentsAfterTheProgramName) {
  const char* argv[] = {"guide", "12", "second word", nullptr};
  PosixEnvironment environment(3, argv);
  EXPECT_EQ(environment.Parameters(), (std::vector<std::string>{"12", "second word"}));

  const char* alone[] = {"guide", nullptr};
  EXPECT_TRUE(PosixEnvironment(1, alone).Parameters().empty());
  EXPECT_TRUE(PosixEnvironment(0, nullptr).Parameters().empty());
}

TEST(PosixEnvironment, VariablesComeFromTheProcessEnvironmentAsTheyAreNow) {
  PosixEnvironment environment(0, nullptr);
  ASSERT_EQ(::setenv("SELFDOC_TEST_VARIABLE", "/a:/b", 1), 0);
  EXPECT_EQ(environment.Variable("SELFDOC_TEST_VARIABLE"), "/a:/b");
  ASSERT_EQ(::setenv("SELFDOC_TEST_VARIABLE", "", 1), 0);
  EXPECT_EQ(environment.Variable("SELFDOC_TEST_VARIABLE"), "");
  ASSERT_EQ(::unsetenv("SELFDOC_TEST_VARIABLE"), 0);
  EXPECT_EQ(environment.Variable("SELFDOC_TEST_VARIABLE"), std::nullopt);
  EXPECT_EQ(environment.Variable(""), std::nullopt);
  EXPECT_EQ(environment.Variable("A=B"), std::nullopt);
}

TEST(PosixClock, NowIsTheLocalDateAndTime) {
  testing::ScopedTimeZone zone("XYZ-5");
  PosixClock clock;
  const std::time_t before = std::time(nullptr);
  const DateTime now = clock.Now();
  const std::time_t after = std::time(nullptr);
  // Local time five hours east of UTC, read back as UTC.
  std::tm parts{};
  parts.tm_year = now.year - 1900;
  parts.tm_mon = now.month - 1;
  parts.tm_mday = now.day;
  parts.tm_hour = now.hour;
  parts.tm_min = now.minute;
  parts.tm_sec = now.second;
  const std::time_t asUtc = ::timegm(&parts);
  EXPECT_GE(asUtc - 5 * 3600, before);
  EXPECT_LE(asUtc - 5 * 3600, after);
}

TEST(OwnExecutablePath, IsTheRunningTestProgram) {
  const std::optional<std::string> path = OwnExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->front(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(*path));
  EXPECT_EQ(std::filesystem::path(*path).filename(), "platform_tests");
}

}  // namespace
}  // namespace selfdoc
