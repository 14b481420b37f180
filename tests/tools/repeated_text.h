#pragma once
// Long and deep texts for the tests of the tool's limits: a piece written
// over and over.

#include <string>

namespace selfdoc::authoring::testing {

// piece, times times over.
inline std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += piece;
  return out;
}

}  // namespace selfdoc::authoring::testing
