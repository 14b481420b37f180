#pragma once
// The reading place that `selfdoc view --watch` hands from the viewer it
// ends to the one it starts with the new build: a file in the watch's own
// folder, named by SELFDOC_WATCH_PLACE (the watch's variable, not one for
// readers). The viewer opens at the line the file holds, and writes the
// line on top of its window there when it ends, also when a signal ends it:
// the watch ends the old viewer with SIGTERM. The writing is async-signal-
// safe: the file is opened at start, and the line is kept in a lock-free
// atomic each time the window moves.
//
// The bookmarks themselves are those of the store it is given.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/bookmark_store.h"
#include "platform/exit_chain.h"

namespace selfdoc {

class HandedOverPlace final : public BookmarkStore {
 public:
  // path: the file, null or empty for none (nothing is handed over). Pushes
  // the writing of the place on exits, which it must outlive.
  HandedOverPlace(BookmarkStore& bookmarks, const char* path, ExitChain& exits);
  ~HandedOverPlace() override;
  HandedOverPlace(const HandedOverPlace&) = delete;
  HandedOverPlace& operator=(const HandedOverPlace&) = delete;

  std::optional<StoredBookmark> Find(std::uint32_t document) override { return bookmarks_.Find(document); }
  void Keep(std::uint32_t document, StoredBookmark bookmark) override { bookmarks_.Keep(document, bookmark); }
  std::optional<int> HandedOverLine() override { return start_; }
  void NoteWindowTop(int line) noexcept override { line_.store(line, std::memory_order_relaxed); }

 private:
  static void WriteOut(void* context) noexcept;

  BookmarkStore& bookmarks_;
  int fd_ = -1;
  std::optional<int> start_;
  std::atomic<int> line_{0};
  static_assert(std::atomic<int>::is_always_lock_free, "the signal path reads the line");
};

// The line a place file holds: decimal digits and a newline, from 1; none
// for anything else (an empty file: nothing handed over yet).
std::optional<int> ParsePlaceLine(const char* text, std::size_t size);

}  // namespace selfdoc
