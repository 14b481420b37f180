/*
 * Checks what the program learns from its host: arguments, environment variables, temporary
 * directories, the local time and its own path. Each test builds the object it asks and compares
 * the answers with values it has set or can work out itself. Environment variables belong to the
 * whole process, so tests that change them clear or restore them before they end.
 */
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  // With a count of 0 there is not even a program name, and the null argv must not be read.
  EXPECT_TRUE(PosixEnvironment(0, nullptr).Parameters().empty());
}

TEST(PosixEnvironment, VariablesComeFromTheProcessEnvironmentAsTheyAreNow) {
  // Built before the variable is set, so the answers below must come from a lookup at each call,
  // not from a copy taken here.
  PosixEnvironment environment(0, nullptr);
  ASSERT_EQ(::setenv("SELFDOC_TEST_VARIABLE", "/a:/b", 1), 0);
  EXPECT_EQ(environment.Variable("SELFDOC_TEST_VARIABLE"), "/a:/b");
  ASSERT_EQ(::setenv("SELFDOC_TEST_VARIABLE", "", 1), 0);
  // A variable set to nothing gives an empty string; only an unset one gives nullopt.
  EXPECT_EQ(environment.Variable("SELFDOC_TEST_VARIABLE"), "");
  ASSERT_EQ(::unsetenv("SELFDOC_TEST_VARIABLE"), 0);
  EXPECT_EQ(environment.Variable("SELFDOC_TEST_VARIABLE"), std::nullopt);
  EXPECT_EQ(environment.Variable(""), std::nullopt);
  EXPECT_EQ(environment.Variable("A=B"), std::nullopt);
}

TEST(PosixEnvironment, TextFilesEndTheirLinesInLineFeedAlone) {
  EXPECT_EQ(PosixEnvironment(0, nullptr).TextLineEnd(), "\n");
}

// The places for the swap file: the runtime directory and TMPDIR where they
// are set to something, then /tmp, always in that order.
TEST(PosixEnvironment, TemporaryPlacesAreTheRuntimeDirectoryThenTmpdirThenTmp) {
  struct Case {
    const char* runtime;  // XDG_RUNTIME_DIR, null for unset
    const char* tmpdir;
    std::vector<std::string> places;
  };
  const Case cases[] = {
      {nullptr, nullptr, {"/tmp"}},
      {"/run/user/1000", nullptr, {"/run/user/1000", "/tmp"}},
      {nullptr, "/var/tmp", {"/var/tmp", "/tmp"}},
      {"/run/user/1000", "/var/tmp", {"/run/user/1000", "/var/tmp", "/tmp"}},
      {"", "", {"/tmp"}},
  };
  // Copies, not pointers, because later setenv calls may invalidate what getenv returned. An empty
  // optional means the variable was unset and must be unset again.
  std::optional<std::string> saved[2];
  const char* names[2] = {"XDG_RUNTIME_DIR", "TMPDIR"};
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  const PosixEnvironment environment(0, nullptr);
  for (const Case& c : cases) {
    const char* values[2] = {c.runtime, c.tmpdir};
    for (int i = 0; i < 2; ++i) {
      if (values[i] != nullptr) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    // EXPECT lets the loop go on after a mismatch, so the restoring below is still reached.
    EXPECT_EQ(environment.TemporaryPlaces(), c.places)
        << (c.runtime != nullptr ? c.runtime : "(unset)") << " " << (c.tmpdir != nullptr ? c.tmpdir : "(unset)");
  }
  for (int i = 0; i < 2; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
}

TEST(PosixClock, NowIsTheLocalDateAndTime) {
  // POSIX zone strings count west as positive, so "XYZ-5" lies five hours east of UTC.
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
  // At 00:00:00 UTC the clock says 05:00:00, which timegm reads as 18000 seconds too late; taking
  // off 5 * 3600 must land between before and after.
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
