#pragma once
// The bookmarks of documents between runs on Windows, in the same small text
// file as on other hosts: %LOCALAPPDATA%\selfdoc\bookmarks. The file is
// replaced whole (a temporary file of this write's own moved over it, in a
// folder made with every folder above it that is missing); a missing, unreadable or
// damaged file reads as empty, a write that fails leaves it as it was.
// SELFDOC_STATE=off keeps nothing.

#include <optional>
#include <string>
#include <vector>

#include "platform/bookmark_list.h"
#include "platform/bookmark_store.h"

namespace selfdoc {

// The file's path from the environment's values; none when the reader
// turned the state off or no local application folder is known.
std::optional<std::string> WindowsBookmarkFilePath(const std::optional<std::string>& stateSetting,
                                                   const std::optional<std::string>& localAppData);

class Win32BookmarkStore final : public BookmarkListStore {
 public:
  explicit Win32BookmarkStore(std::optional<std::string> path) : path_(std::move(path)) {}

 private:
  bool HasFile() const override { return path_.has_value(); }
  std::vector<BookmarkEntry> Read() const override;
  bool Write(const std::vector<BookmarkEntry>& entries) const override;

  std::optional<std::string> path_;
};

}  // namespace selfdoc
