#pragma once
// The `selfdoc` command line: build, view, dump, check, bind, --help and
// --version. Kept apart from main() so that the tests run the very commands
// a user runs.

#include <ostream>
#include <string>
#include <vector>

#include "selfdoc/command_help.h"

namespace selfdoc::authoring {

// args without the program name; gives the exit code. When a signal ended
// the document that `view` ran, its number goes to endingSignal, so that
// main can end by it too.
int RunSelfdoc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               int* endingSignal = nullptr);

}  // namespace selfdoc::authoring
