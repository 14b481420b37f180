/*
 * Keeps the bookmark list in a file: works out its path from environment values, reads and parses
 * it, and writes it back whole. Reading turns failures into an empty list, while writing reports
 * them as false. Write uses the path unchecked, so it may be called only when HasFile() is true.
 */
#include "platform/host/file_bookmark_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/bookmark_list.h"
#include "platform/descriptor_io.h"

namespace selfdoc {
namespace {

// "a/b" gives "a" and "b" gives "."; "/b" gives "/", because at least one character is kept.
std::string_view Directory(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string_view(".") : path.substr(0, std::max<std::size_t>(slash, 1));
}

// Makes every missing directory of path, for the owner only.
bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  for (std::size_t at = 1; at <= path.size(); ++at) {
    // For "/a/b" this makes "/a", then "/a/b"; starting at 1 skips the empty part before the root
    // slash.
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    // EEXIST also comes back for a plain file of that name, so the stat below has the last word.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ReadSmallFile(const std::string& path, bool& tooLarge) {
  std::string text;
  tooLarge = false;
  // Without O_NONBLOCK, opening a FIFO would hang here before fstat could turn it away.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return text;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return text;
  }
  char buffer[4096];
  for (;;) {
    const Transferred got = ReadAll(fd, buffer, sizeof buffer);
    text.append(buffer, got.done);
    if (text.size() > kMaxBookmarkFileSize) {
      tooLarge = true;
      break;
    }
    if (got.done < sizeof buffer) break;  // the end, or a failed read
  }
  close(fd);
  return text;
}


}  // namespace

std::optional<std::string> BookmarkFilePath(const char* stateSetting, const char* xdgStateHome, const char* home) {
  if (stateSetting != nullptr && std::string_view(stateSetting) == "off") return std::nullopt;
  // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/selfdoc/bookmarks";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/selfdoc/bookmarks";
  return std::nullopt;
}

std::vector<BookmarkEntry> FileBookmarkStore::Read() const {
  if (!path_) return {};
  bool tooLarge = false;
  const std::string text = ReadSmallFile(*path_, tooLarge);
  if (tooLarge) return {};
  return ParseBookmarkList(text).value_or(std::vector<BookmarkEntry>{});
}

bool FileBookmarkStore::Write(const std::vector<BookmarkEntry>& entries) const {
  const std::string directory(Directory(*path_));
  if (!MakeDirectories(directory)) return false;
  const std::string text = FormatBookmarkList(entries);
  // Beside the target, so the rename stays within one directory.
  std::string temporary = *path_ + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  // The data is synced before the rename, lest a crash leave the new name on incomplete contents.
  bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, text.data(), text.size()).ok() && fsync(fd) == 0;
  // close stands first so that it runs even after a failed write.
  written = close(fd) == 0 && written;
  if (!written || rename(temporary.c_str(), path_->c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace selfdoc
