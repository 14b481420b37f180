#include "selfdoc/watch_bookmarks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/bookmark_list.h"
#include "selfdoc/file_access.h"

namespace selfdoc::authoring {

WatchBookmarks::WatchBookmarks() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/selfdoc-view-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

WatchBookmarks::~WatchBookmarks() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::pair<std::string, std::string>> WatchBookmarks::Environment() const {
  if (path_.empty()) return {{"SELFDOC_STATE", "off"}, {"SELFDOC_WATCH_PLACE", ""}};
  // Kept there even when the reader keeps none (SELFDOC_STATE=off): the
  // place is the watch's own, and goes with it.
  // The viewer writes the line on top of its window to the place file as
  // it ends, and the next one opens there.
  return {{"XDG_STATE_HOME", path_}, {"SELFDOC_STATE", ""}, {"SELFDOC_WATCH_PLACE", path_ + "/place"}};
}

void WatchBookmarks::Carry(std::uint32_t from, std::uint32_t to) const {
  if (path_.empty()) return;
  const std::string file = path_ + "/selfdoc/bookmarks";
  const InputResult read = ReadInput(file, InputKind::kProgram);
  if (!read.ok()) return;
  std::optional<std::vector<BookmarkEntry>> entries =
      ParseBookmarkList(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
  if (!entries) return;
  const auto kept = std::find_if(entries->begin(), entries->end(), [&](const BookmarkEntry& e) { return e.document == from; });
  if (kept == entries->end()) return;
  const StoredBookmark bookmark = kept->bookmark;
  KeepInBookmarkList(*entries, to, bookmark);
  const std::string text = FormatBookmarkList(*entries);
  WriteFileAtomically(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), false);
}

}  // namespace selfdoc::authoring
