// selfdoc: the authoring tool. Compiles manuscripts into self-displaying
// documents, writes them back out, and checks them.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "selfdoc/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  int endingSignal = 0;
  const int code = selfdoc::authoring::RunSelfdoc(args, std::cout, std::cerr, &endingSignal);
  if (endingSignal != 0) {
    // The document `view` ran was ended by a signal (its temporary program is
    // gone by now): end by the same one, so that the caller sees it.
    std::cout.flush();
    std::signal(endingSignal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, endingSignal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(endingSignal);
  }
  return code;
}
