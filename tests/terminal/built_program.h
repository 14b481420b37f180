#pragma once
// The programs of the build under test, found through SELFDOC_BUILD_DIR (ctest
// sets it).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/payload.h"
#include "support/image_builder.h"

namespace selfdoc::testing {

// Sets path to the built program name; a fatal failure of the test when the
// build directory is not named or the program is not built.
inline void FindBuiltProgram(const std::string& name, std::filesystem::path& path) {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "SELFDOC_BUILD_DIR names the build directory";
  path = std::filesystem::path(build) / name;
  ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
}

// A copy of the viewer at out with doc's blocks bound to it, as the tool binds
// a document: the payload appended to the program.
inline void BindFixture(const std::filesystem::path& viewer, const fixtures::FixtureDocument& doc,
                        const std::filesystem::path& out) {
  std::filesystem::copy_file(viewer, out, std::filesystem::copy_options::overwrite_existing);
  const std::vector<std::uint8_t> payload = EncodePayload(doc.BuildBlocks());
  std::ofstream(out, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
}

}  // namespace selfdoc::testing
