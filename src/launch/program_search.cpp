/*
 * Tries the spellings of a program name on the file system and gives back one path to run. A name
 * with a directory part skips the PATH; for others a directory is tried with all spellings before
 * the next one, and the first executable regular file ends the search.
 */
#include "launch/program_search.h"

namespace selfdoc {

std::optional<std::string> FindProgram(FileSystem& files, std::string_view name,
                                       const std::optional<std::string>& pathVariable,
                                       const std::optional<std::string>& pathExt) {
  if (name.empty()) return std::nullopt;
  const std::vector<std::string> spellings = ProgramFileNames(name, pathExt);
  if (HasDirectoryPart(name)) {
    // Where the host has more spellings of one name (Windows' extensions),
    // the first that is there; else the name as written.
    for (const std::string& spelling : spellings) {
      if (spellings.size() > 1 && files.FindFirst(spelling)) return spelling;
    }
    return std::string(name);
  }
  const std::string_view path = pathVariable ? std::string_view(*pathVariable) : kDefaultProgramPath;
  std::optional<std::string> notExecutable;
  std::size_t start = 0;
  // Split at colons, "/bin:/usr/bin" (13 characters) takes start through 0 and 5 to 14, which ends
  // the loop.
  while (start <= path.size()) {
    std::size_t end = path.find(PathListSeparator(), start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view directory = path.substr(start, end - start);
    start = end + 1;
    if (directory.empty()) continue;
    for (const std::string& spelling : spellings) {
      std::string candidate(directory);
      if (!IsDirectorySeparator(candidate.back())) candidate.push_back('/');
      candidate += spelling;
      const std::optional<FileEntry> entry = files.FindFirst(candidate);
      if (!entry || !entry->isRegularFile) continue;
      if (entry->executable) return candidate;
      // Only the first is kept, as a fallback: an executable file in a later directory still wins.
      if (!notExecutable) notExecutable = std::move(candidate);
    }
  }
  return notExecutable;
}

}  // namespace selfdoc
