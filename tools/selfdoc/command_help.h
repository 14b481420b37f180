#pragma once
// The texts of `selfdoc --help`, `selfdoc COMMAND --help` and `--version`.

#include <string>
#include <string_view>

namespace selfdoc::authoring {

std::string HelpText();
// The help of one command; empty for a name that is none.
std::string CommandHelp(std::string_view command);
std::string VersionText();

}  // namespace selfdoc::authoring
