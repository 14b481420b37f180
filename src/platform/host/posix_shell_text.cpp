#include "platform/host/posix_shell_text.h"

#include <cerrno>

namespace selfdoc {

void PosixShellText::WriteOut() {
  std::string_view rest = held_;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // nowhere left to write it
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  held_.clear();
}

}  // namespace selfdoc
