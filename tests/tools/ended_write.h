#pragma once
// A write of the output that a signal ends in a child process, and what it
// leaves in the folder.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "selfdoc/file_access.h"

namespace selfdoc::authoring::testing {

// The names in directory, in the order the file system gives them.
inline std::vector<std::string> Names(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  return names;
}

// Keeps the signals that dump a core from leaving one in the test's folder.
inline void NoCoreFile() {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// Writes a megabyte over file in a child that signalNumber ends once the
// bytes are written; how the child ended.
inline int StatusOfEndedWrite(const std::filesystem::path& file, int signalNumber) {
  const pid_t child = fork();
  if (child == 0) {
    NoCoreFile();
    const std::vector<std::uint8_t> bytes(1 << 20, 'n');
    WriteFileAtomically(file, bytes, true, [signalNumber] { kill(getpid(), signalNumber); });
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace selfdoc::authoring::testing
