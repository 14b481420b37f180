/*
 * Converts the bookmark list between its text and a vector of entries, oldest first, and keeps the
 * list's rules. A text is accepted whole or not at all. The store's Find and Keep each start from
 * a fresh Read, and Keep passes the entries through KeepInBookmarkList before it writes them all
 * back.
 */
#include "platform/bookmark_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace selfdoc {

namespace {

constexpr std::string_view kHeader = "selfdoc bookmarks 1\n";
constexpr int kMaxNumber = 1 << 20;

bool ParseEntry(std::string_view line, BookmarkEntry& entry) {
  const std::string text(line);
  char* end = nullptr;
  errno = 0;
  const unsigned long key = std::strtoul(text.c_str(), &end, 16);
  if (end != text.c_str() + 8 || *end != ' ' || errno != 0 || key > 0xFFFFFFFFul) return false;
  const char* at = end + 1;
  const long first = std::strtol(at, &end, 10);
  // A number too large for long comes back as LONG_MAX or LONG_MIN and fails the range check, so
  // errno is not asked again.
  if (end == at || *end != ' ' || first < 1 || first > kMaxNumber) return false;
  at = end + 1;
  const long column = std::strtol(at, &end, 10);
  if (end == at || *end != '\0' || column < 0 || column > kMaxNumber) return false;
  entry.document = static_cast<std::uint32_t>(key);
  entry.bookmark = StoredBookmark{static_cast<int>(first), static_cast<int>(column)};
  return true;
}

}  // namespace

std::optional<std::vector<BookmarkEntry>> ParseBookmarkList(std::string_view text) {
  if (text.size() > kMaxBookmarkFileSize || !text.starts_with(kHeader)) return std::nullopt;
  std::vector<BookmarkEntry> entries;
  std::size_t at = kHeader.size();
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;  // cut short: not written whole
    BookmarkEntry entry;
    if (!ParseEntry(text.substr(at, end - at), entry)) return std::nullopt;
    entries.push_back(entry);
    at = end + 1;
  }
  return entries;
}

std::string FormatBookmarkList(const std::vector<BookmarkEntry>& entries) {
  std::string text(kHeader);
  for (const BookmarkEntry& entry : entries) {
    // The longest line is 8 + 1 + 11 + 1 + 11 + 1 characters and a NUL, 34 bytes.
    char line[48];
    std::snprintf(line, sizeof line, "%08x %d %d\n", static_cast<unsigned>(entry.document), entry.bookmark.line,
                  entry.bookmark.columnOffset);
    text += line;
  }
  return text;
}

void KeepInBookmarkList(std::vector<BookmarkEntry>& entries, std::uint32_t document, StoredBookmark bookmark) {
  // Removing the old entry first leaves one entry for the document and moves it to the end,
  // farthest from being dropped.
  std::erase_if(entries, [document](const BookmarkEntry& entry) { return entry.document == document; });
  entries.push_back(BookmarkEntry{document, bookmark});
  if (entries.size() > kMaxBookmarkedDocuments) {
    entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(kMaxBookmarkedDocuments));
  }
}

std::optional<StoredBookmark> BookmarkListStore::Find(std::uint32_t document) {
  for (const BookmarkEntry& entry : Read()) {
    if (entry.document == document) return entry.bookmark;
  }
  return std::nullopt;
}

void BookmarkListStore::Keep(std::uint32_t document, StoredBookmark bookmark) {
  if (!HasFile()) return;
  std::vector<BookmarkEntry> entries = Read();
  KeepInBookmarkList(entries, document, bookmark);
  // A damaged file, which Read gives as empty, is replaced here by a list of this one bookmark.
  Write(entries);
}

}  // namespace selfdoc
