/*
 * Finds a file by trying a name in a list of directories. FindOnPath turns the value of PATH into
 * that list with SearchDirectories and passes it to FindInDirectories, which picks the program or
 * the data file search by the rule. Both searches ask the FileSystem about one candidate after
 * another and return a path or nothing.
 */
#include "platform/path_search.h"

namespace selfdoc {

namespace {

bool IsCurrentDirectory(std::string_view directory) { return directory.empty() || directory == "."; }

std::optional<std::string> FindProgramIn(FileSystem& files, std::string_view name,
                                         const std::vector<std::string>& directories,
                                         const std::optional<std::string>& extensions) {
  const PathRules& rules = files.Paths();
  const std::vector<std::string> spellings = rules.ProgramFileNames(name, extensions);
  if (rules.HasDirectoryPart(name)) {
    // Where the host has more spellings of one name (Windows' extensions),
    // the first that is there; else the name as written.
    for (const std::string& spelling : spellings) {
      if (spellings.size() > 1 && files.FindFirst(spelling)) return spelling;
    }
    return std::string(name);
  }
  // The first regular file that cannot be executed is only remembered: an executable one in a
  // later directory still wins over it.
  std::optional<std::string> notExecutable;
  for (const std::string& directory : directories) {
    // Joined would leave the bare name here, which means the current directory. SearchDirectories
    // drops such entries already, but FindInDirectories takes lists from other callers too.
    if (directory.empty()) continue;
    for (const std::string& spelling : spellings) {
      std::string candidate = rules.Joined(directory, spelling);
      const std::optional<FileEntry> entry = files.FindFirst(candidate);
      if (!entry || !entry->isRegularFile) continue;
      if (entry->executable) return candidate;
      if (!notExecutable) notExecutable = std::move(candidate);
    }
  }
  return notExecutable;
}

std::optional<std::string> FindDataFileIn(FileSystem& files, std::string_view name,
                                          const std::vector<std::string>& directories) {
  const PathRules& rules = files.Paths();
  auto regular = [&files](const std::string& candidate) -> std::optional<std::string> {
    const std::optional<FileEntry> entry = files.FindFirst(candidate);
    if (entry && entry->isRegularFile) return files.FullPath(candidate);
    return std::nullopt;
  };
  // A placed name is checked where it says and the directories are not tried, even when nothing is
  // there.
  if (rules.HasDirectoryPart(name)) return regular(std::string(name));
  for (const std::string& directory : directories) {
    // For the current directory the name is tried bare, so "." does not add a "./" in front.
    if (std::optional<std::string> found =
            regular(IsCurrentDirectory(directory) ? std::string(name) : rules.Joined(directory, name))) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> SearchDirectories(const PathRules& rules, SearchRule rule,
                                           const std::optional<std::string>& pathVariable) {
  std::vector<std::string> directories;
  if (rule == SearchRule::kDataFile) directories.emplace_back();
  // Without PATH a data file is looked for in the current directory alone; the default program
  // directories serve programs only.
  if (!pathVariable && rule == SearchRule::kDataFile) return directories;
  // PATH set but empty differs from PATH not set: it splits into one empty entry, which the
  // program rule drops, so no directory is left to search.
  const std::string_view list = pathVariable ? std::string_view(*pathVariable) : rules.defaultProgramPath;
  for (const std::string_view entry : rules.SplitList(list)) {
    if (rule == SearchRule::kProgram && entry.empty()) continue;  // never the current directory
    directories.emplace_back(entry);
  }
  return directories;
}

std::optional<std::string> FindInDirectories(FileSystem& files, std::string_view name,
                                             const std::vector<std::string>& directories, SearchRule rule,
                                             const std::optional<std::string>& extensions) {
  // An empty name joined to a directory would name the directory itself.
  if (name.empty()) return std::nullopt;
  if (rule == SearchRule::kProgram) return FindProgramIn(files, name, directories, extensions);
  return FindDataFileIn(files, name, directories);
}

std::optional<std::string> FindOnPath(FileSystem& files, std::string_view name, SearchRule rule,
                                      const std::optional<std::string>& pathVariable,
                                      const std::optional<std::string>& extensions) {
  return FindInDirectories(files, name, SearchDirectories(files.Paths(), rule, pathVariable), rule, extensions);
}

bool ProgramCanBeFound(FileSystem& files, std::string_view name, const std::optional<std::string>& pathVariable,
                       const std::optional<std::string>& extensions) {
  const std::optional<std::string> found = FindOnPath(files, name, SearchRule::kProgram, pathVariable, extensions);
  if (!found) return false;
  // Finding is not enough: a name with a directory part can come back without having been looked
  // up, and the fallback is a file that cannot be executed. So the result is looked up once more.
  const std::optional<FileEntry> entry = files.FindFirst(*found);
  return entry && entry->isRegularFile && entry->executable;
}

}  // namespace selfdoc
