#pragma once
// Finding and starting programs as the Windows shell does, in plain strings
// (nothing here calls the system but through the exists callback):
// - a name with a directory or drive part is taken as it stands, else it is
//   looked for in each directory of PATH in order; the current directory is
//   not searched first, so that a file dropped beside a document cannot
//   stand in for a program of the system;
// - a name without an extension is tried with each extension of PATHEXT
//   (.COM;.EXE;.BAT;.CMD when it is not set), one with an extension as it is.
// Command lines are quoted so that the C runtime of the program started
// splits them back into the same words.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

inline constexpr std::string_view kDefaultPathExt = ".COM;.EXE;.BAT;.CMD";

// exists: whether a regular file has that name.
std::optional<std::string> FindProgramFile(std::string_view name, std::string_view pathVariable,
                                           std::string_view pathExt,
                                           const std::function<bool(const std::string&)>& exists);

// A batch file, which only the command interpreter runs.
bool IsBatchFile(std::string_view path);

// One word as CommandLineToArgvW and the C runtime read it back.
std::string QuotedWord(std::string_view word);
std::string CommandLine(const std::vector<std::string>& words);

// Characters the command interpreter acts on inside a batch file's
// arguments; an argument with one of them is never handed to it.
bool SafeForBatch(std::string_view argument);

}  // namespace selfdoc
