#include "platform/host/posix_executable.h"

#include <unistd.h>

#include <vector>

namespace selfdoc {

namespace {
constexpr const char* kSelfLink = "/proc/self/exe";
}  // namespace

std::optional<std::string> OwnExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(kSelfLink, buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      // A program run from a file without a name (a memory file, or one
      // removed since) is still open through the link itself.
      if (::access(path.c_str(), F_OK) != 0) return std::string(kSelfLink);
      return path;
    }
    if (buffer.size() >= 65536) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace selfdoc
