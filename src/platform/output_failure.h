#pragma once
// What a program does when a write to its standard output fails. A reader
// that went away (the other end of a pipe closed, as under `| head`) is no
// failure of the program's: it stops writing and ends quietly with code 0, so
// that a `set -o pipefail` script does not fail for it. Any other failure (a
// full disk, an I/O error) is one line with the reason and exit code 1.
//
// Each host backend tells a failed write in these terms, from its own errors.

#include <string>

namespace selfdoc {

struct OutputFailure {
  bool readerWentAway = false;  // the reader of the pipe went away
  std::string reason;           // the system's words, for the message
};

}  // namespace selfdoc
