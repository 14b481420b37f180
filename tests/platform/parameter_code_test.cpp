// Parameterised codes written without the interpreter where the entry has the
// standard ANSI form, and by it otherwise: either way the bytes the
// interpreter gives, and the size priced is the size written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/host/parameter_code.h"
#include "platform/host/terminfo.h"
#include "support/test_name.h"

namespace selfdoc {
namespace {

// Starts from a non-empty string to show that AppendTo adds to the end and keeps what is there.
// The 6 is the length of "before"; when nothing is appended, substr(6) starts exactly at the end
// and gives an empty string.
std::string Written(const ParameterCode& code, int a, int b) {
  std::string out = "before";
  code.AppendTo(out, a, b);
  return out.substr(6);
}

// One capability string, and whether ParameterCode is expected to write it without the
// interpreter.
struct FormCase {
  const char* capability;
  bool direct;
};

class Form : public ::testing::TestWithParam<FormCase> {};

// The interpreter's expansion is the reference for both routes, so a wrong answer from direct()
// and wrong bytes fail separately.
TEST_P(Form, IsWrittenDirectlyOnlyInTheAnsiFormAndAlwaysAsTheInterpreterWrites) {
  const ParameterCode code{std::string(GetParam().capability)};
  EXPECT_EQ(code.direct(), GetParam().direct) << GetParam().capability;
  // The pairs straddle changes in digit count, where a size could go wrong: with %i, which adds
  // one to both parameters, 9 becomes 10 and 99 becomes 100. The first element names its type so
  // that the bare braces after it can be deduced.
  for (const auto& [a, b] : {std::pair{0, 0}, {1, 9}, {9, 10}, {23, 79}, {99, 100}, {254, 998}}) {
    const std::string expected = terminfo::Expand(GetParam().capability, a, b);
    EXPECT_EQ(Written(code, a, b), expected) << GetParam().capability << " " << a << "," << b;
    EXPECT_EQ(code.Size(a, b), expected.size()) << GetParam().capability << " " << a << "," << b;
    EXPECT_EQ(Written(code, a, b), expected) << "again, from the kept result";
  }
}

// For 23,79 the first form gives ESC [24;80H. The direct forms have one or two plain decimals in
// order and a single final letter. The others would come out wrong if written that way: for 0,0
// the zero-padded one needs 01;01, not 1;1, and the swapped one puts the second parameter first.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, Form,
    ::testing::Values(FormCase{"\033[%i%p1%d;%p2%dH", true}, FormCase{"\033[%i%p1%d;%p2%dr", true},
                      FormCase{"\033[%p1%dC", true}, FormCase{"\033[%p1%dD", true}, FormCase{"\033[%i%p1%dG", true},
                      FormCase{"\033[%i%p1%dd", true}, FormCase{"\033[%p1%dS", true}, FormCase{"\033[%p1%dT", true},
                      // Zero-padded, swapped, offset, other introducers, something after the final byte.
                      FormCase{"\033[%i%p1%02d;%p2%02dH", false}, FormCase{"\033[%i%p2%d;%p1%dH", false},
                      FormCase{"\033[%p1%{1}%+%dG", false}, FormCase{"\033Y%p1%' '%+%c%p2%' '%+%c", false},
                      FormCase{"\233%i%p1%d;%p2%dH", false}, FormCase{"\033[%i%p1%d;%p2%dHx", false},
                      FormCase{"\033[%p1%d", false}, FormCase{"\033[%p1%d;%p2%d\001", false},
                      FormCase{"\033[%p1%dC\033[%p1%dC", false}));

TEST(ParameterCode, AnAbsentCapabilityWritesNothing) {
  const ParameterCode code;
  EXPECT_TRUE(code.empty());
  EXPECT_EQ(code.Size(3, 4), 0u);
  EXPECT_EQ(Written(code, 3, 4), "");
}

// Every entry of the test machine's database that the writer may meet: its
// moves, scrolls and region, direct or not, come out as the interpreter
// writes them.
class EntryCodes : public ::testing::TestWithParam<const char*> {};

TEST_P(EntryCodes, AreWhatTheInterpreterWrites) {
  // Read wants a descriptor; /dev/null provides one without needing a terminal. It is closed
  // before the entry is used, so the entry must not depend on it.
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto entry = terminfo::Read(GetParam(), fd);
  ::close(fd);
  // Installed databases differ between machines, so a missing type skips its case and does not
  // fail it.
  if (!entry) GTEST_SKIP() << GetParam() << " is not in this machine's database";
  for (const Capability name : {Capability::kCup, Capability::kCuf, Capability::kCub, Capability::kHpa, Capability::kVpa,
                                Capability::kIndn, Capability::kRin, Capability::kCsr}) {
    const std::string& capability = entry->String(name);
    const ParameterCode code(capability);
    // Both values are passed even to codes that use one parameter, such as kCuf; Expand gets the
    // same pair, so the comparison holds. direct() is not checked, as either route is acceptable
    // for a real entry.
    for (const auto& [a, b] : {std::pair{0, 0}, {4, 7}, {24, 79}, {120, 200}}) {
      EXPECT_EQ(Written(code, a, b), terminfo::Expand(capability, a, b)) << GetParam() << " " << NameOf(name);
      EXPECT_EQ(code.Size(a, b), terminfo::Expand(capability, a, b).size()) << GetParam() << " " << NameOf(name);
    }
  }
}

// GoogleTest allows only letters, digits and underscores in a parameter's test name, so types such
// as "screen.xterm-256color" need the name generator passed last.
INSTANTIATE_TEST_SUITE_P(Types, EntryCodes,
                         ::testing::Values("xterm", "xterm-256color", "xterm-r6", "xterm-vt220", "tmux-256color",
                                           "screen", "screen.xterm-256color", "rxvt-unicode-256color", "rxvt-basic",
                                           "linux", "vt100", "vt220", "vt52", "ansi", "pcansi", "cons25", "sun",
                                           "Eterm", "cygwin", "mach-gnu-color", "wsvt25"),
                         selfdoc::testing::TestNameOfParam);

}  // namespace
}  // namespace selfdoc
