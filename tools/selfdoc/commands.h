#pragma once
// The `selfdoc` command line: build, dump, check and --help. Kept apart from
// main() so that the tests run the very commands a user runs.

#include <ostream>
#include <string>
#include <vector>

namespace selfdoc::authoring {

// args without the program name; gives the exit code.
int RunSelfdoc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of `selfdoc --help`.
std::string HelpText();

}  // namespace selfdoc::authoring
