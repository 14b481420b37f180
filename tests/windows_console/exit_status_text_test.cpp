// How the Windows backend writes a program's exit code on the pause line.

#include <gtest/gtest.h>

#include "platform/windows/exit_status_text.h"

namespace selfdoc {
namespace {

TEST(ExitStatusText, StatusCodesGoInHexAndExitCodesStayDecimal) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, ""},
      {3, ""},
      {9009, ""},           // cmd's "not recognised"
      {0x3FFFFFFF, ""},     // success severity: a number a program chose
      {0xC000013A, "0xC000013A"},  // Ctrl+C
      {0xC0000005, "0xC0000005"},  // access violation
      {0x80000003, "0x80000003"},  // a breakpoint: warning severity
      {0x40010004, "0x40010004"},  // informational severity
      {0xFFFFFFFF, "0xFFFFFFFF"},  // exit(-1)
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(StatusCodeText(code), text) << std::hex << code;
}

TEST(ExitStatusText, TheNameIsTheMessagesTitleOrFirstSentence) {
  const std::pair<const char*, const char*> cases[] = {
      {"{Application Exit by CTRL+C}\r\nThe application terminated as a result of a CTRL+C.\r\n",
       "Application Exit by CTRL+C"},
      {"{ EXCEPTION }\r\nBreakpoint\r\n", "EXCEPTION"},
      {"The instruction at 0x%p referenced memory at 0x%p. The memory could not be %s.\r\n",
       "The instruction at 0x%p referenced memory at 0x%p"},
      {"Stack overflow\r\n", "Stack overflow"},
      {"", ""},
      {" \r\n", ""},
      {"{Unclosed title", "{Unclosed title"},
      {"Arr\xC3\xAAt par Ctrl+C.", ""},  // not ASCII: the pause line could not show it
  };
  for (const auto& [message, name] : cases) EXPECT_EQ(StatusNameOf(message), name) << message;
}

}  // namespace
}  // namespace selfdoc
