#pragma once
// The files a watch follows, seen through inotify on their folders: a file
// written, moved in, made, removed or changed in its mode counts, as an
// editor may save by writing the file or by putting a new one in its place.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "selfdoc/watch_descriptors.h"

namespace selfdoc::authoring {

class FolderWatch {
 public:
  FolderWatch();
  bool ok() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }

  // Follows these files too (their folders, once each).
  void Watch(const std::vector<std::string>& files);

  // Reads the events that came; true when one is of a followed file.
  bool Changed();

 private:
  OwnedDescriptor fd_;
  std::map<std::string, int> folders_;
  std::map<int, std::string> byWatch_;
  std::set<std::string> names_;
};

}  // namespace selfdoc::authoring
