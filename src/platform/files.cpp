#include "platform/files.h"

namespace selfdoc {

std::optional<std::string> SearchFile(FileSystem& files, std::string_view name, std::string_view directoryList) {
  if (name.empty()) return std::nullopt;
  std::size_t start = 0;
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

std::string PathSearchList(std::string_view pathVariable) {
  std::string list = ".;";
  list.reserve(list.size() + pathVariable.size());
#ifdef _WIN32
  // Windows separates PATH with semicolons already; its colons are drives'.
  list += pathVariable;
#else
  for (const char c : pathVariable) list.push_back(c == ':' ? ';' : c);
#endif
  return list;
}

}  // namespace selfdoc
