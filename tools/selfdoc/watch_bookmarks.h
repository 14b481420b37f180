#pragma once
// A private place for the bookmarks of the documents a watch shows (the
// viewer keeps them under XDG_STATE_HOME), removed when the watch ends, so
// that the reader's own bookmark file never fills with a document per save;
// the bookmark of one document carried to the next; and the file in which
// each viewer leaves the line it showed on top for the next one to open at.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace selfdoc::authoring {

class WatchBookmarks {
 public:
  // A folder of its own under TMPDIR (else /tmp).
  WatchBookmarks();
  ~WatchBookmarks();
  WatchBookmarks(const WatchBookmarks&) = delete;
  WatchBookmarks& operator=(const WatchBookmarks&) = delete;

  // The variables the viewer is given; with no folder, none kept at all.
  std::vector<std::pair<std::string, std::string>> Environment() const;

  // The bookmark of the document from, if the reader set one, made the
  // bookmark of the document to as well.
  void Carry(std::uint32_t from, std::uint32_t to) const;

 private:
  std::string path_;
};

}  // namespace selfdoc::authoring
