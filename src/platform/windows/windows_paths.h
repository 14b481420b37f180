#pragma once
// Paths as Windows writes them: "\" or "/" between directories, a drive
// ("C:") that places a name as well, ";" between the entries of PATH, which
// may stand in double quotes ("C:\Program Files\x";C:\Tools). A program name
// without an extension stands for the name with each extension of PATHEXT,
// the system's four when it is not set. Without a PATH nothing is searched:
// Windows always sets one.

#include <string_view>

#include "platform/path_rules.h"

namespace selfdoc {

inline constexpr std::string_view kDefaultPathExt = ".COM;.EXE;.BAT;.CMD";

inline constexpr PathRules kWindowsPathRules{.directorySeparators = "\\/",
                                            .listSeparator = ';',
                                            .drives = true,
                                            .quotedEntries = true,
                                            .defaultProgramPath = "",
                                            .defaultProgramExtensions = kDefaultPathExt};

}  // namespace selfdoc
