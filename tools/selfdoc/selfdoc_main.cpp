// selfdoc: the authoring tool. Compiles manuscripts into self-displaying
// documents, writes them back out, and checks them.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/signal_actions.h"
#include "selfdoc/commands.h"

int main(int argc, char** argv) {
  // The last resort: whatever escapes (memory that cannot be had, a fault of
  // the tool) is one line and code 1, never an abort. Every output is written
  // atomically, so nothing half-made is left behind.
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    int endingSignal = 0;
    const int code = selfdoc::authoring::RunSelfdoc(args, std::cout, std::cerr, &endingSignal);
    if (endingSignal != 0) {
      // The document `view` ran was ended by a signal (its temporary program
      // is gone by now): end by the same one, so that the caller sees it.
      std::cout.flush();
      selfdoc::RaiseWithDefaultAction(endingSignal);
    }
    return code;
  } catch (const std::exception& error) {
    std::cerr << "selfdoc: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "selfdoc: an unknown error\n";
  }
  return 1;
}
