#pragma once
// Where the bookmark of a document is kept from one run to the next, keyed by
// the document's payload checksum: the host keeps it in a file, tests in
// memory. Keeping one is a comfort, never a condition: a store that cannot
// be read or written only forgets, and says nothing.

#include <cstdint>
#include <optional>

namespace selfdoc {

struct StoredBookmark {
  int line = 0;          // the line on top of the window, from 1
  int columnOffset = 0;  // the columns hidden at the left
  friend bool operator==(const StoredBookmark&, const StoredBookmark&) = default;
};

class BookmarkStore {
 public:
  virtual ~BookmarkStore() = default;
  virtual std::optional<StoredBookmark> Find(std::uint32_t document) = 0;
  // In place of the document's bookmark before.
  virtual void Keep(std::uint32_t document, StoredBookmark bookmark) = 0;

  // The reading place one run hands to the next, where a live preview shows
  // each new build of a manuscript in place of the last: the line the run
  // before had on top of its window (a document of another checksum, so the
  // line may lie past the end), and the line on top now, told each time the
  // window moves. A store without one hands nothing over and forgets it.
  virtual std::optional<int> HandedOverLine() { return std::nullopt; }
  virtual void NoteWindowTop(int /*line*/) noexcept {}
};

}  // namespace selfdoc
