#pragma once
// What a program does when a write to its standard output fails. A reader
// that went away (the other end of a pipe closed, as under `| head`) is no
// failure of the program's: it stops writing and ends quietly by SIGPIPE, as
// cat does, so that the pipeline sees why it stopped. Any other failure (a
// full disk, an I/O error) is one line with the reason and exit code 1.

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/signal_actions.h"

namespace selfdoc {

inline bool ReaderWentAway(int error) { return error == EPIPE; }

// Ends the process as one whose reader went away; async-signal-safe.
[[noreturn]] inline void EndForGoneReader() {
  RaiseWithDefaultAction(SIGPIPE);
  std::_Exit(128 + SIGPIPE);  // only where SIGPIPE cannot end a process
}

}  // namespace selfdoc
