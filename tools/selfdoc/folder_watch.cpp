/*
 * Watches folders, not the files themselves, and tells whether an event concerns a followed name.
 * Watch makes each path absolute and normal, and Changed joins the folder of an event with its
 * name and looks the result up among those paths, so both sides must be spelt alike.
 */
#include "selfdoc/folder_watch.h"

#include <sys/inotify.h>

#include <filesystem>

namespace selfdoc::authoring {

namespace fs = std::filesystem;

FolderWatch::FolderWatch() : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}

void FolderWatch::Watch(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const fs::path path = fs::absolute(file).lexically_normal();
    const std::string folder = path.parent_path().string();
    if (!folders_.count(folder)) {
      const int wd = inotify_add_watch(fd_.get(), folder.c_str(),
                                       IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB);
      // A folder that cannot be watched leaves its file out of names_ as well, so a later Watch
      // with that file tries again.
      if (wd < 0) continue;
      folders_[folder] = wd;
      byWatch_[wd] = folder;
    }
    names_.insert(path.string());
  }
}

bool FolderWatch::Changed() {
  bool changed = false;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd_.get(), buffer, sizeof buffer);
    // The descriptor does not block: read fails once the queue is empty, so every waiting event is
    // taken before the answer.
    if (n <= 0) return changed;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = byWatch_.find(event->wd);
      if (folder == byWatch_.end() || event->len == 0) continue;
      if (names_.count((fs::path(folder->second) / event->name).string())) changed = true;
    }
  }
}

}  // namespace selfdoc::authoring
