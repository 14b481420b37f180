#pragma once
// Text meant for the shell rather than the screen: the refusal of a bad
// command-line parameter, the "^C" of Ctrl-Break. While the viewer holds the
// terminal, text written to it would be drawn over or cleared with the
// screen; so it is noted here, and the host writes it to standard output once
// the terminal has been given back.

#include <string_view>

namespace selfdoc {

class ShellText {
 public:
  virtual ~ShellText() = default;
  virtual void NoteForShell(std::string_view text) = 0;
};

}  // namespace selfdoc
