#include "platform/size_notice.h"

#include <gtest/gtest.h>

namespace selfdoc {
namespace {

// The long form where it fits the width exactly, the short one a column less.
TEST(SizeNotice, TheLongFormWhereItFitsTheShortOneWhereItDoesNot) {
  struct Case {
    const char* surface;
    int columns;
    int rows;
    const char* notice;
  };
  const Case cases[] = {
      {"terminal", 50, 11, "Make the terminal at least 80 x 12; it is 50 x 11."},
      {"terminal", 49, 11, "80 x 12 needed"},
      {"window", 48, 11, "Make the window at least 80 x 12; it is 48 x 11."},
      {"window", 47, 11, "80 x 12 needed"},
      {"window", 79, 300, "Make the window at least 80 x 12; it is 79 x 300."},
      {"terminal", 10, 5, "80 x 12 needed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeNotice(c.surface, c.columns, c.rows), c.notice) << c.surface << " " << c.columns << "x" << c.rows;
  }
}

}  // namespace
}  // namespace selfdoc
