/*
 * Plain string work on the values a host supplies: joining, splitting and spelling names, without
 * looking at any file.
 */
#include "platform/path_rules.h"

namespace selfdoc {

bool PathRules::HasDirectoryPart(std::string_view name) const {
  for (const char c : name) {
    if (IsDirectorySeparator(c) || (drives && c == ':')) return true;
  }
  return false;
}

std::string PathRules::Joined(std::string_view directory, std::string_view name) const {
  std::string path(directory);
  // An empty directory gets no separator, or the relative name would turn into one at the root.
  if (!path.empty() && !IsDirectorySeparator(path.back())) path.push_back(directorySeparators.front());
  path += name;
  return path;
}

std::vector<std::string_view> PathRules::SplitList(std::string_view list) const {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  // With <= an entry after a final separator counts too: "a:" split at ':' gives "a" and "", and
  // an empty list gives one empty entry. The entries are views into list, which must outlive them.
  while (start <= list.size()) {
    std::size_t end = list.find(listSeparator, start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view entry = list.substr(start, end - start);
    if (quotedEntries && entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') {
      entry = entry.substr(1, entry.size() - 2);
    }
    entries.push_back(entry);
    start = end + 1;
  }
  return entries;
}

std::vector<std::string> PathRules::ProgramFileNames(std::string_view name,
                                                     const std::optional<std::string>& extensions) const {
  if (defaultProgramExtensions.empty()) return {std::string(name)};
  const std::size_t dot = name.find_last_of('.');
  // Only a dot in the last part of the name starts an extension: in "dir.d/prog" the rest from the
  // dot holds a separator, so extensions are still added.
  if (dot != std::string_view::npos && !HasDirectoryPart(name.substr(dot))) return {std::string(name)};
  const std::string_view list =
      extensions && !extensions->empty() ? std::string_view(*extensions) : defaultProgramExtensions;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    // Empty pieces between semicolons are skipped.
    if (end > start) names.push_back(std::string(name) + std::string(list.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}

}  // namespace selfdoc
