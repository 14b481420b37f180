#pragma once
// Text for the shell on Windows: held while the viewer has the console and
// written to standard output once it has been given back.

#include <string>
#include <string_view>

#include "platform/shell_text.h"

namespace selfdoc {

class Win32ShellText final : public ShellText {
 public:
  void NoteForShell(std::string_view text) override { held_ += text; }
  // Writes what is held (its line ends as CR LF) and forgets it.
  void WriteOut();

 private:
  std::string held_;
};

// Writes bytes to standard output, whatever it is (a console, a pipe, a
// file); false when they could not all be written.
bool WriteToStandardOutput(std::string_view bytes);

}  // namespace selfdoc
