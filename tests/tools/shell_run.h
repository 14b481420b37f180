#pragma once
// Runs a command line through the shell as a user would, with the built
// programs at hand: what it wrote to standard output and standard error, each
// on its own, and how it ended.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace selfdoc::authoring::testing {

inline std::string BuildDir() {
  const char* build = std::getenv("SELFDOC_BUILD_DIR");
  return build != nullptr ? build : ".";
}

inline std::string Tool() { return BuildDir() + "/selfdoc"; }

struct ShellRun {
  std::string out;
  std::string err;
  int code = -1;    // the exit code, when it exited
  int signal = 0;   // the signal that ended it, when one did
};

// command's standard error goes to a file of dir, its standard output is
// read here unless the command sends it elsewhere.
inline ShellRun RunShell(const selfdoc::testing::TempDir& dir, const std::string& command) {
  ShellRun ran;
  const std::string errors = dir / ".stderr";
  FILE* pipe = popen(("{ " + command + " ; } 2>" + errors).c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.out.append(buffer, n);
  const int status = pclose(pipe);
  // The shell reports a command ended by signal n as 128 + n.
  if (WIFEXITED(status)) ran.code = WEXITSTATUS(status);
  if (ran.code > 128) ran.signal = ran.code - 128;
  ran.err = selfdoc::testing::ReadBytes(errors);
  return ran;
}

}  // namespace selfdoc::authoring::testing
