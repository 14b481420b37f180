// terminfo's parameter language as the program fills it in: each operator,
// with the bytes the terminfo library's tiparm gives for the same code and
// numbers (the installed entries' own codes are compared with tiparm in
// terminfo_entry_test.cpp).

#include <gtest/gtest.h>

#include <string>

#include "platform/host/terminfo_parameters.h"

namespace selfdoc {
namespace {

struct FillCase {
  const char* code;
  int a, b;
  std::string expected;
};

class Filling : public ::testing::TestWithParam<FillCase> {};

TEST_P(Filling, GivesWhatTiparmGives) {
  const FillCase& c = GetParam();
  EXPECT_EQ(terminfo::FillParameters(c.code, c.a, c.b), c.expected) << c.code << " (" << c.a << ", " << c.b << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Operators, Filling,
    ::testing::Values(FillCase{"%p1%c", 65, 0, "A"},
                      FillCase{"%p1%c", 0, 0, "\200"},  // a NUL cannot be sent in a string
                      FillCase{"%{300}%c", 0, 0, ","},
                      FillCase{"%p1%02d|%p2%3d|%p1%-3d|", 5, 7, "05|  7|3d|"},  // "%-" subtracts
                      FillCase{"%p1%:-4d|", 3, 0, "3   |"},                   // "%:-" is the flag
                      FillCase{"%p1%.3d", 7, 0, "007"},
                      FillCase{"%p1% d", 5, 0, " 5"},
                      FillCase{"%p1%x %p1%X %p1%o %p1%#x", 255, 0, "ff FF 377 0xff"},
                      FillCase{"%'a'%p1%+%c", 1, 0, "b"},
                      FillCase{"%p1%Pa%p2%Pb%gb%ga%-%d", 9, 4, "-5"},
                      FillCase{"%?%p1%{1}%>%t%?%p2%t big%e zero%;%e small%;", 5, 0, " zero"},
                      FillCase{"%?%p1%{1}%>%t%?%p2%t big%e zero%;%e small%;", 5, 3, " big"},
                      FillCase{"%?%p1%{1}%>%t%?%p2%t big%e zero%;%e small%;", 0, 3, " small"},
                      FillCase{"%p1%p2%/%d %p1%p2%m%d", 7, 0, "0 0"},  // no division by zero
                      FillCase{"%i%p1%d;%p2%d", 0, 0, "1;1"},
                      FillCase{"\033[%d;%dH", 3, 4, "\033[3;4H"},  // no %p: taken from the stack in order
                      FillCase{"%p1%{2}%*%{1}%+%d", 20, 0, "41"},
                      FillCase{"%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d", 12, 10, "8 14 6"},
                      FillCase{"%p1%!%d %p1%~%d", 0, 0, "1 -1"},
                      FillCase{"%p1%p2%A%d%p1%p2%O%d", 0, 1, "01"},
                      FillCase{"%%%p1%d", 3, 0, "%3"},
                      FillCase{"%p1%d%p1%{10}%<%t<%;", 3, 0, "3<"},
                      FillCase{"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12, 0,
                               "\033[94m"},
                      FillCase{"%p1%d%d", 7, 0, "70"},  // popping an empty stack gives 0
                      FillCase{"text%", 0, 0, "text"}));

}  // namespace
}  // namespace selfdoc
