#pragma once
// A test parameter's text as a test name: letters and digits kept, anything
// else (the "-" and "." of terminal types) as "_".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace selfdoc::testing {

inline std::string TestNameOf(const std::string& text) {
  std::string name;
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// For INSTANTIATE_TEST_SUITE_P over C strings.
inline std::string TestNameOfParam(const ::testing::TestParamInfo<const char*>& param) {
  return TestNameOf(param.param);
}

}  // namespace selfdoc::testing
