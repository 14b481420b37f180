#pragma once
// The one search along a list of directories, under a rule named for what is
// looked for. The host gives how its paths and lists are written (its
// FileSystem's Paths()) and what is executable (FileEntry::executable).
//
// - SearchRule::kProgram, for the programs markers name and a printer's
//   command interpreter, as a shell finds a program: a name with a directory
//   part (on Windows a drive too) is taken as written; a name without one is
//   looked for in the directories of PATH alone, in order (the host's
//   default directories when PATH is not set). The current directory is never
//   searched first, and an empty entry does not stand for it: a document read
//   in a downloads folder must not run a "./ls" that lies there for "ls". On
//   a host with extensions (Windows' PATHEXT) a name without one is tried
//   with each of them in every directory. The first executable regular file
//   wins; where there is none, the first regular file (whose run then fails
//   as it should, with access denied).
// - SearchRule::kDataFile, for a file shipped with the programs (the help
//   file): the current directory first, then each directory of PATH (an
//   empty entry, or ".", is the current directory); the first regular file,
//   as a full path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace selfdoc {

enum class SearchRule { kProgram, kDataFile };

// The directories rule searches for a value of PATH (nullopt: not set), in
// order; "" is the current directory.
std::vector<std::string> SearchDirectories(const PathRules& rules, SearchRule rule,
                                           const std::optional<std::string>& pathVariable);

// The first file of name in directories, in order, as rule takes it. A name
// with a directory part is not looked for: under kProgram it is the answer as
// written (the first of its spellings that is there, where it has more), under
// kDataFile when it is a regular file. extensions: PATHEXT, for kProgram.
std::optional<std::string> FindInDirectories(FileSystem& files, std::string_view name,
                                             const std::vector<std::string>& directories, SearchRule rule,
                                             const std::optional<std::string>& extensions = std::nullopt);

// name along PATH under rule: FindInDirectories over SearchDirectories.
std::optional<std::string> FindOnPath(FileSystem& files, std::string_view name, SearchRule rule,
                                      const std::optional<std::string>& pathVariable,
                                      const std::optional<std::string>& extensions = std::nullopt);

// The program can be started: the kProgram rule finds it, and what it finds
// is an executable regular file.
bool ProgramCanBeFound(FileSystem& files, std::string_view name, const std::optional<std::string>& pathVariable,
                       const std::optional<std::string>& extensions = std::nullopt);

}  // namespace selfdoc
