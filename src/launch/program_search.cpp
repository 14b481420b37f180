#include "launch/program_search.h"

namespace selfdoc {

std::optional<std::string> FindProgram(FileSystem& files, std::string_view name,
                                       const std::optional<std::string>& pathVariable) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const std::string_view path = pathVariable ? std::string_view(*pathVariable) : kDefaultProgramPath;
  std::optional<std::string> notExecutable;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view directory = path.substr(start, end - start);
    start = end + 1;
    if (directory.empty()) continue;
    std::string candidate(directory);
    if (candidate.back() != '/') candidate.push_back('/');
    candidate += name;
    const std::optional<FileEntry> entry = files.FindFirst(candidate);
    if (!entry || !entry->isRegularFile) continue;
    if (entry->executable) return candidate;
    if (!notExecutable) notExecutable = std::move(candidate);
  }
  return notExecutable;
}

}  // namespace selfdoc
