// selfdoc: the authoring tool. Compiles manuscripts into self-displaying
// documents, writes them back out, and checks them.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "selfdoc/commands.h"

int main(int argc, char** argv) {
  // The last resort: whatever escapes (memory that cannot be had, a fault of
  // the tool) is one line and code 1, never an abort. Every output is written
  // atomically, so nothing half-made is left behind.
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return selfdoc::authoring::RunSelfdoc(args, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "selfdoc: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "selfdoc: an unknown error\n";
  }
  return 1;
}
