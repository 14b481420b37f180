#include "platform/host/posix_shell_text.h"

#include "platform/descriptor_io.h"

namespace selfdoc {

// A failed write leaves nowhere to write the text: it is dropped.
void PosixShellText::WriteOut() {
  WriteAll(fd_, held_.data(), held_.size());
  held_.clear();
}

}  // namespace selfdoc
