// selfdoc: the authoring tool. Compiles manuscripts into self-displaying
// documents, writes them back out, and checks them.

#include <iostream>
#include <string>
#include <vector>

#include "selfdoc/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return selfdoc::authoring::RunSelfdoc(args, std::cout, std::cerr);
}
