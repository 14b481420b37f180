#pragma once
// Where the running program's own executable lies, so that the viewer can read
// the document bound to its end.

#include <optional>
#include <string>

namespace selfdoc {

// The executable's path, from /proc/self/exe (the link itself where the file
// it names has no name any more); nothing when it cannot be read.
std::optional<std::string> OwnExecutablePath();

}  // namespace selfdoc
