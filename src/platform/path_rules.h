#pragma once
// How a host writes its paths and its lists of directories: what separates
// the directories of a path, what separates the entries of PATH, what marks
// a name as placed (a directory part, on Windows a drive as well), which file
// names a program name stands for, and where programs lie when PATH is not
// set. Each host gives its own value (its FileSystem's Paths()); nothing here
// asks the system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

struct PathRules {
  // The characters that separate directories in a path; the first is the
  // one a joined path gets.
  std::string_view directorySeparators;
  // Between the entries of a list of directories (PATH).
  char listSeparator;
  // A ':' in a name names a drive, so the name says where it lies.
  bool drives;
  // An entry of a list may stand in double quotes (which are not part of it).
  bool quotedEntries;
  // The directories programs are looked for in when PATH is not set at all,
  // in the list's own form.
  std::string_view defaultProgramPath;
  // The extensions a program name without one stands for, ';'-separated, when
  // the variable that lists them (PATHEXT) is not set; empty: a name stands
  // for itself alone.
  std::string_view defaultProgramExtensions;

  bool IsDirectorySeparator(char c) const { return directorySeparators.find(c) != std::string_view::npos; }

  // The name says where it lies, so that it is taken as written rather than
  // looked for.
  bool HasDirectoryPart(std::string_view name) const;

  // directory and name as one path.
  std::string Joined(std::string_view directory, std::string_view name) const;

  // The entries of a list of directories in order, their quotes taken off
  // where the host quotes them; empty entries are kept (what one means is the
  // searcher's rule).
  std::vector<std::string_view> SplitList(std::string_view list) const;

  // The file names a program name stands for, in the order they are tried:
  // the name itself where the host has no extensions to add or the name has
  // one; else the name with each extension of extensions (the host's default
  // list when it is not set or empty).
  std::vector<std::string> ProgramFileNames(std::string_view name, const std::optional<std::string>& extensions) const;
};

}  // namespace selfdoc
