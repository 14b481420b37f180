// SELFDOC_PRINTER read the same way on every host.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/printer_setting.h"

namespace selfdoc {
namespace {

// A leading bar alone makes a command, and what follows it is kept byte for byte, so "| exit 3"
// gives " exit 3" with its blank. A bar further on, as in "a|b", leaves a path. Unset and empty
// both fall back to the default device and count as not configured.
TEST(PrinterSetting, TheDefaultDeviceAPathOrACommand) {
  struct Case {
    std::optional<std::string> setting;
    bool configured;
    bool command;
    std::string target;
  };
  const Case cases[] = {
      {std::nullopt, false, false, "LPT9"},
      {"", false, false, "LPT9"},
      {"/tmp/out.prn", true, false, "/tmp/out.prn"},
      {"|lp -o raw", true, true, "lp -o raw"},
      {"| exit 3", true, true, " exit 3"},
      {"|", true, true, ""},
      {"a|b", true, false, "a|b"},
  };
  for (const Case& c : cases) {
    const PrinterSetting read = ReadPrinterSetting(c.setting, "LPT9");
    const std::string what = c.setting.value_or("unset");
    EXPECT_EQ(read.configured, c.configured) << what;
    EXPECT_EQ(read.command, c.command) << what;
    EXPECT_EQ(read.target, c.target) << what;
  }
}

}  // namespace
}  // namespace selfdoc
