// The writer's cursor moves: from a known place it sends the cheapest code
// the terminal's description has for the move.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/host/builtin_terminals.h"
#include "platform/host/terminal_writer.h"
#include "support/test_name.h"

namespace selfdoc {
namespace {

// What the writer gathered, read back through a pipe.
std::string Sent(TerminalWriter& writer) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return "pipe failed";
  writer.Flush(ends[1]);
  ::close(ends[1]);
  std::string out;
  char bytes[256];
  for (ssize_t n; (n = ::read(ends[0], bytes, sizeof bytes)) > 0;) out.append(bytes, static_cast<std::size_t>(n));
  ::close(ends[0]);
  return out;
}

struct MoveCase {
  const char* name;
  const char* type;  // a built-in description
  int fromX, fromY, toX, toY;
  const char* sent;
};

class CursorMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorMove, TakesTheCheapestCode) {
  const MoveCase& c = GetParam();
  const auto description = BuiltInDescription(c.type);
  ASSERT_TRUE(description && description->type == c.type) << "no built-in " << c.type;
  TerminalWriter writer(*description, 80);
  writer.MoveTo(c.fromX, c.fromY);
  Sent(writer);
  writer.MoveTo(c.toX, c.toY);
  EXPECT_EQ(Sent(writer), c.sent);
  EXPECT_TRUE(writer.CursorAt(c.toX, c.toY));
}

// xterm has vpa (ESC [ row d), shorter than cup for a move within a column;
// vt100 has neither vpa nor hpa.
INSTANTIATE_TEST_SUITE_P(
    Moves, CursorMove,
    ::testing::Values(MoveCase{"DownAColumnByVpa", "xterm-256color", 10, 3, 10, 20, "\033[20d"},
                      MoveCase{"UpAColumnByVpa", "xterm-256color", 42, 20, 42, 1, "\033[1d"},
                      MoveCase{"OneRowDownByVpa", "xterm-256color", 5, 7, 5, 8, "\033[8d"},
                      MoveCase{"ElsewhereByCup", "xterm-256color", 10, 3, 11, 20, "\033[20;11H"},
                      MoveCase{"AlongTheRowByCuf", "xterm-256color", 10, 3, 40, 3, "\033[30C"},
                      MoveCase{"ToTheCornerByHome", "xterm-256color", 10, 3, 1, 1, "\033[H"},
                      MoveCase{"DownAColumnWithoutVpa", "vt100", 10, 3, 10, 20, "\033[20;10H"}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return std::string(param.param.name); });

// The cost the display weighs a move by is what the move sends.
TEST(CursorMove, CostIsWhatIsSent) {
  const auto description = BuiltInDescription("xterm-256color");
  ASSERT_TRUE(description.has_value());
  TerminalWriter writer(*description, 80);
  writer.MoveTo(10, 3);
  Sent(writer);
  EXPECT_EQ(writer.MoveCost(10, 20), std::string("\033[20d").size());
  EXPECT_EQ(writer.MoveCost(10, 3), 0U);
}

}  // namespace
}  // namespace selfdoc
