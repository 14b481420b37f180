#include "platform/host/posix_handed_over_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/descriptor_io.h"

namespace selfdoc {

std::optional<int> ParsePlaceLine(const char* text, std::size_t size) {
  if (size < 2 || text[size - 1] != '\n') return std::nullopt;
  long line = 0;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    line = line * 10 + (text[i] - '0');
    if (line > INT_MAX) return std::nullopt;
  }
  if (line < 1) return std::nullopt;
  return static_cast<int>(line);
}

HandedOverPlace::HandedOverPlace(BookmarkStore& bookmarks, const char* path, ExitChain& exits)
    : bookmarks_(bookmarks) {
  if (path == nullptr || *path == '\0') return;
  fd_ = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd_ < 0) return;  // a comfort: without the file the viewer opens as ever
  char text[16];
  const Transferred got = ReadAll(fd_, text, sizeof text);
  if (got.ok()) start_ = ParsePlaceLine(text, got.done);
  exits.PushSignalSafe(&HandedOverPlace::WriteOut, this);
}

HandedOverPlace::~HandedOverPlace() {
  if (fd_ >= 0) close(fd_);
}

// Only async-signal-safe calls: the digits made by hand, lseek, write,
// ftruncate; errno as it was for whatever the signal interrupted.
void HandedOverPlace::WriteOut(void* context) noexcept {
  const auto* self = static_cast<const HandedOverPlace*>(context);
  const int line = self->line_.load(std::memory_order_relaxed);
  if (self->fd_ < 0 || line < 1) return;  // the window never placed: the place before stands
  const int errnoBefore = errno;
  char reversed[12];
  std::size_t count = 0;
  for (int rest = line; rest > 0; rest /= 10) reversed[count++] = static_cast<char>('0' + rest % 10);
  char text[13];
  for (std::size_t i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  text[count] = '\n';
  const std::size_t size = count + 1;
  if (lseek(self->fd_, 0, SEEK_SET) == 0 && WriteAll(self->fd_, text, size).ok()) {
    while (ftruncate(self->fd_, static_cast<off_t>(size)) != 0 && errno == EINTR) {
    }
  }
  errno = errnoBefore;
}

}  // namespace selfdoc
