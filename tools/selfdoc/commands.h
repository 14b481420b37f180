#pragma once
// The `selfdoc` command line: build, dump, check and --help. Kept apart from
// main() so that the tests run the very commands a user runs.

#include <ostream>
#include <string>
#include <vector>

namespace selfdoc::authoring {

// args without the program name; gives the exit code. When a signal ended
// the document that `view` ran, its number goes to endingSignal, so that
// main can end by it too.
int RunSelfdoc(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               int* endingSignal = nullptr);

// The text of `selfdoc --help`.
std::string HelpText();

}  // namespace selfdoc::authoring
