/*
 * Finds files along directory lists and hides how hosts differ in writing names and lists.
 * SearchFile splits its list at semicolons on every host, and PathSearchList turns a PATH value
 * into that form with the current directory first. ProgramFileNames gives the file names a command
 * may have, which on Windows depends on its extension.
 */
#include "platform/files.h"

namespace selfdoc {

std::optional<std::string> SearchFile(FileSystem& files, std::string_view name, std::string_view directoryList) {
  if (name.empty()) return std::nullopt;
  std::size_t start = 0;
  // With <=, an empty list or a trailing semicolon still yields one empty item, which means the
  // current directory.
  while (start <= directoryList.size()) {
    std::size_t end = directoryList.find(';', start);
    if (end == std::string_view::npos) end = directoryList.size();
    const std::string_view directory = directoryList.substr(start, end - start);
    std::string candidate;
    if (directory.empty() || directory == ".") {
      candidate = std::string(name);
    } else {
      candidate = std::string(directory);
      if (!IsDirectorySeparator(candidate.back())) candidate.push_back('/');
      candidate += name;
    }
    const std::optional<FileEntry> entry = files.FindFirst(candidate);
    // A directory or device of that name does not end the search; later directories are still
    // tried.
    if (entry && entry->isRegularFile) return files.FullPath(candidate);
    start = end + 1;
  }
  return std::nullopt;
}

bool IsDirectorySeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

char PathListSeparator() {
#ifdef _WIN32
  return ';';
#else
  return ':';
#endif
}

bool HasDirectoryPart(std::string_view name) {
  for (const char c : name) {
    if (IsDirectorySeparator(c)) return true;
#ifdef _WIN32
    if (c == ':') return true;
#endif
  }
  return false;
}

std::vector<std::string> ProgramFileNames(std::string_view name, const std::optional<std::string>& pathExt) {
#ifdef _WIN32
  std::size_t dot = name.find_last_of('.');
  // A dot counts only when no separator follows it: in "tools.d/run" it belongs to the directory,
  // so the extensions are still added.
  const bool hasExtension = dot != std::string_view::npos && !HasDirectoryPart(name.substr(dot));
  if (!hasExtension) {
    const std::string_view list = pathExt && !pathExt->empty() ? std::string_view(*pathExt) : ".COM;.EXE;.BAT;.CMD";
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(';', start);
      if (end == std::string_view::npos) end = list.size();
      if (end > start) names.push_back(std::string(name) + std::string(list.substr(start, end - start)));
      start = end + 1;
    }
    return names;
  }
#else
  (void)pathExt;
#endif
  return {std::string(name)};
}

std::string PathSearchList(std::string_view pathVariable) {
  std::string list = ".;";
  list.reserve(list.size() + pathVariable.size());
#ifdef _WIN32
  // Windows separates PATH with semicolons already; its colons are drives'.
  list += pathVariable;
#else
  // Empty items survive: "/bin::/usr" becomes ".;/bin;;/usr", and SearchFile reads the gap as the
  // current directory.
  for (const char c : pathVariable) list.push_back(c == ':' ? ';' : c);
#endif
  return list;
}

}  // namespace selfdoc
