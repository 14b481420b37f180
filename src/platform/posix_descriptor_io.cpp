#include "platform/descriptor_io.h"

#include <unistd.h>

namespace selfdoc {

Transferred WriteAll(int fd, const void* bytes, std::size_t count) noexcept {
  const auto* start = static_cast<const char*>(bytes);
  return MoveAll(count, false, [&](std::size_t done) { return ::write(fd, start + done, count - done); });
}

Transferred ReadAll(int fd, void* bytes, std::size_t count) noexcept {
  auto* start = static_cast<char*>(bytes);
  return MoveAll(count, true, [&](std::size_t done) { return ::read(fd, start + done, count - done); });
}

}  // namespace selfdoc
