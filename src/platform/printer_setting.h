#pragma once
// What the SELFDOC_PRINTER setting names, read the same way on every host:
// not set or empty, the host's default device; "|" and a command line, a
// command that takes each print job on its standard input (run by the host's
// shell); anything else, the path of a device or file.

#include <optional>
#include <string>
#include <string_view>

namespace selfdoc {

// What to tell a reader whose printer is not ready and who named none (a
// device is a file path as well). Short enough to stand after "Printer not
// ready: " on a message row with its "Press any key".
inline constexpr std::string_view kPrinterSettingAdvice = "set SELFDOC_PRINTER to a file or |command";

struct PrinterSetting {
  // Named by the reader, not the host's default: a file of that name may be
  // created.
  bool configured = false;
  // target is a command line for the host's shell.
  bool command = false;
  // The device or file path, or the command line after the "|".
  std::string target;
};

// setting: the variable's value, nullopt when it is not set.
PrinterSetting ReadPrinterSetting(std::optional<std::string> setting, std::string_view defaultDevice);

}  // namespace selfdoc
