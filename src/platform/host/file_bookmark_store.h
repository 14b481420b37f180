#pragma once
// The bookmarks of documents between runs, in one small text file:
// $XDG_STATE_HOME/selfdoc/bookmarks, or ~/.local/state/selfdoc/bookmarks.
// The file is replaced whole (a temporary file renamed over it), readable by
// its owner only, and holds the latest kMaxDocuments documents. A missing,
// unreadable or damaged file reads as empty; a write that fails leaves the
// file as it was. SELFDOC_STATE=off keeps nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bookmark_list.h"
#include "platform/bookmark_store.h"

namespace selfdoc {

// The file's path from the environment's values (each null when unset);
// none when the reader turned the state off or no home is known.
std::optional<std::string> BookmarkFilePath(const char* stateSetting, const char* xdgStateHome, const char* home);

class FileBookmarkStore final : public BookmarkListStore {
 public:
  static constexpr std::size_t kMaxDocuments = kMaxBookmarkedDocuments;

  // path: none keeps nothing.
  explicit FileBookmarkStore(std::optional<std::string> path) : path_(std::move(path)) {}

 private:
  bool HasFile() const override { return path_.has_value(); }
  std::vector<BookmarkEntry> Read() const override;
  bool Write(const std::vector<BookmarkEntry>& entries) const override;

  std::optional<std::string> path_;
};

}  // namespace selfdoc
