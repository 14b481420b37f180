#pragma once
// The help text built into the viewer (the project's HELP.DOC, taken in at
// build time), shown where no HELP.DOC file is found: a document handed to a
// reader carries its help with it.

#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

std::string_view BuiltInHelpText();

// The built-in text's lines, without their line ends.
std::vector<std::string> BuiltInHelpLines();

}  // namespace selfdoc
