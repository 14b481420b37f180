#pragma once
// The programs of the build under test, found through SELFDOC_BUILD_DIR (ctest
// sets it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace selfdoc::testing {

// Sets path to the built program name; a fatal failure of the test when the
// build directory is not named or the program is not built.
inline void FindBuiltProgram(const std::string& name, std::filesystem::path& path) {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "SELFDOC_BUILD_DIR names the build directory";
  path = std::filesystem::path(build) / name;
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
}

}  // namespace selfdoc::testing
