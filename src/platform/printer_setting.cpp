/*
 * Sorts the setting into default device, command or path; an empty value counts as unset, so
 * front() has a character to look at.
 */
#include "platform/printer_setting.h"

#include <utility>

namespace selfdoc {

PrinterSetting ReadPrinterSetting(std::optional<std::string> setting, std::string_view defaultDevice) {
  PrinterSetting read;
  if (!setting || setting->empty()) {
    read.target = std::string(defaultDevice);
    return read;
  }
  read.configured = true;
  read.command = setting->front() == '|';
  read.target = read.command ? setting->substr(1) : std::move(*setting);
  return read;
}

}  // namespace selfdoc
