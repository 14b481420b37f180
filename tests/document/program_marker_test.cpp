#include "document/program_marker.h"

#include <gtest/gtest.h>

#include <string>

namespace selfdoc {
namespace {

struct MarkerCase {
  std::string line;
  int length;
};

class MarkerLengthTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerLengthTest, CountsTheLeadingMarker) {
  EXPECT_EQ(MarkerLength(GetParam().line), GetParam().length) << '"' << GetParam().line << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MarkerLengthTest,
    ::testing::Values(MarkerCase{"", 0}, MarkerCase{"plain text", 0}, MarkerCase{"[x lower case]", 0},
                      MarkerCase{" [Xedit]", 0}, MarkerCase{"[Xedit]Run the editor", 7},
                      // A "]" right after "[X" does not close it: a marker names something.
                      MarkerCase{"[X]a]b", 5}, MarkerCase{"[X]", 4}, MarkerCase{"[Xunclosed", 11},
                      MarkerCase{"[X", 3},
                      // The longest line without "]": the length does not wrap.
                      MarkerCase{"[X" + std::string(253, 'a'), 256}));

}  // namespace
}  // namespace selfdoc
