#pragma once
// Where the running program's own executable lies, so that the viewer can read
// the document bound to its end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

// The executable's path, from /proc/self/exe (the link itself where the file
// it names has no name any more); nothing when it cannot be read.
std::optional<std::string> OwnExecutablePath();

// The files the running program may have been started from, the likeliest
// first: with /proc, only what /proc/self/exe names; without it (a chroot or a
// container that has none), ExecutablesNamedBy. The caller tells its own file
// among them by what it carries.
std::vector<std::string> OwnExecutableCandidates(const char* argv0, std::string_view pathVariable);

// The files a shell may have run for argv0: argv0 itself when it holds a "/",
// else each executable regular file of that name along pathVariable (an empty
// entry is the current directory, as for the shell), in PATH order.
std::vector<std::string> ExecutablesNamedBy(std::string_view argv0, std::string_view pathVariable);

}  // namespace selfdoc
