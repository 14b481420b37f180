#pragma once
// Text for the shell on the host: held while the viewer has the terminal and
// written to standard output (or another descriptor) by WriteOut, which the
// program calls once it has given the terminal back.

#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/shell_text.h"

namespace selfdoc {

class PosixShellText final : public ShellText {
 public:
  explicit PosixShellText(int fd = STDOUT_FILENO) : fd_(fd) {}

  void NoteForShell(std::string_view text) override { held_ += text; }
  // Writes what is held, in the order it was noted, and forgets it.
  void WriteOut();

 private:
  int fd_;
  std::string held_;
};

}  // namespace selfdoc
