#pragma once
// The text of the file the hosts keep bookmarks in, one document a line
// ("0123abcd 120 8": the payload checksum in hexadecimal, the line on top,
// the columns hidden at the left) under a header line, the latest last.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bookmark_store.h"

namespace selfdoc {

struct BookmarkEntry {
  std::uint32_t document = 0;
  StoredBookmark bookmark;
};

// Far more than the documents kept take: a larger file is not ours.
inline constexpr std::size_t kMaxBookmarkFileSize = 64 * 1024;
inline constexpr std::size_t kMaxBookmarkedDocuments = 500;

// Nothing when the text is not a whole list this program wrote.
std::optional<std::vector<BookmarkEntry>> ParseBookmarkList(std::string_view text);
std::string FormatBookmarkList(const std::vector<BookmarkEntry>& entries);
// The document's bookmark in place of the one before, as the latest; the
// oldest go once there are more than kMaxBookmarkedDocuments.
void KeepInBookmarkList(std::vector<BookmarkEntry>& entries, std::uint32_t document, StoredBookmark bookmark);

// A store that keeps the list in a file of the host's: the host reads and
// replaces the file, the list's rules are kept here.
class BookmarkListStore : public BookmarkStore {
 public:
  std::optional<StoredBookmark> Find(std::uint32_t document) final;
  void Keep(std::uint32_t document, StoredBookmark bookmark) final;

 protected:
  // False when the reader keeps nothing (no file to keep it in).
  virtual bool HasFile() const = 0;
  // Oldest first; empty when the file is missing or damaged.
  virtual std::vector<BookmarkEntry> Read() const = 0;
  virtual bool Write(const std::vector<BookmarkEntry>& entries) const = 0;
};

}  // namespace selfdoc
