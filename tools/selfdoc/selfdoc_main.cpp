// selfdoc: the authoring tool. Compiles manuscripts into self-displaying
// documents, writes them back out, and checks them.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "platform/signal_actions.h"
#include "selfdoc/commands.h"
#include "selfdoc/quoted_text.h"
#include "selfdoc/standard_streams.h"

namespace {

int Run(int argc, char** argv, std::ostream& out, std::ostream& err, int& endingSignal) {
  // The last resort: whatever escapes (memory that cannot be had, a fault of
  // the tool) is one line and code 1, never an abort. Every output is written
  // atomically, so nothing half-made is left behind.
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return selfdoc::authoring::RunSelfdoc(args, out, err, &endingSignal);
  } catch (const std::exception& error) {
    err << "selfdoc: " << error.what() << "\n";
  } catch (...) {
    err << "selfdoc: an unknown error\n";
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace selfdoc::authoring;
  // A reader of standard output that goes away shows as EPIPE on the write,
  // which ends the tool quietly, rather than as a signal that kills it.
  std::signal(SIGPIPE, SIG_IGN);
  QuotedMessages messages(STDERR_FILENO, EnvironmentLocaleIsUtf8());
  std::ostream err(&messages);
  CheckedOutput output(STDOUT_FILENO);
  std::ostream out(&output);
  int endingSignal = 0;
  int code = Run(argc, argv, out, err, endingSignal);
  // Nothing the tool wrote counts as written until it is out and standard
  // output is closed without complaint.
  if (const int error = output.Finish(); error != 0) {
    if (error != EPIPE) {
      err << "selfdoc: cannot write to standard output: " << std::strerror(error) << "\n";
      code = 1;
    }
  }
  err.flush();
  // The document `view` ran was ended by a signal (its program is gone by
  // now): end by the same one, so that the caller sees it.
  if (endingSignal != 0) selfdoc::RaiseWithDefaultAction(endingSignal);
  return code;
}
