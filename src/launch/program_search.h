#pragma once
// Where the program a marker names is found, as a shell finds it: a name with
// a "/" (on Windows a "\\" or a drive too) is taken as written (relative to
// the current directory when it does not begin with one); a name without one is looked for in the directories
// of the PATH alone, in order. The current directory is never searched first,
// and an empty PATH entry does not stand for it: a document read in a
// downloads folder must not run a "./ls" that lies there for "ls".

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace selfdoc {

// The directories searched when PATH is not set at all.
inline constexpr std::string_view kDefaultProgramPath = "/bin:/usr/bin";

// What to run for name: the name itself when it holds a "/"; else the first
// executable regular file of that name along pathVariable (colon-separated;
// kDefaultProgramPath when it is not set), or, when there is none, the first
// regular file of the name (whose run then fails as it should, with access
// denied). Nothing when the name is empty or no directory holds a file of
// that name (directories of the name are passed over). The PATH is split as
// the host splits it, and on Windows a name without an extension is tried
// with each of pathExt's (PATHEXT) in every directory.
std::optional<std::string> FindProgram(FileSystem& files, std::string_view name,
                                       const std::optional<std::string>& pathVariable,
                                       const std::optional<std::string>& pathExt = std::nullopt);

}  // namespace selfdoc
