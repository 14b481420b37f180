#include "selfdoc/preview.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/signal_actions.h"

extern char** environ;

namespace selfdoc::authoring {

namespace {

std::string SystemError(const std::string& what, int code) { return what + ": " + std::strerror(code); }

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/tmp");
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The signals that the terminal or a hang-up sends to the whole foreground
// group. While the document runs they are the viewer's business: selfdoc
// ignores them, so that it is still there to remove the file, and the viewer
// starts with their default actions.
constexpr int kHeldSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// Runs path, as argument0, with the default actions of the held signals;
// the exit code.
PreviewResult Spawn(const std::string& path, std::string argument0) {
  PreviewResult result;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : kHeldSignals) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  char* argv[] = {argument0.data(), nullptr};
  pid_t child = 0;
  const IgnoredSignals held(kHeldSignals);
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    result.error = SystemError("cannot run the document", spawned) + " (" + argument0 + " is not shown)";
    return result;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = SystemError("cannot wait for the document", errno) + " (" + argument0 + ")";
      return result;
    }
  }
  result.ran = true;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
  if (WIFSIGNALED(status)) result.endingSignal = WTERMSIG(status);
  return result;
}

}  // namespace

PreviewResult RunPreview(std::span<const std::uint8_t> program, const std::string& name) {
  PreviewResult result;
  const std::string directory = TemporaryDirectory();
  std::string path = directory + "/selfdoc-view-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    result.error = SystemError("cannot create a file in " + directory, errno) + " (" + name + " is not shown)";
    return result;
  }
  // Only the user may read or run it; it is closed before it runs, since a
  // program that is open for writing cannot be started.
  bool ready = WriteAll(fd, program);
  int code = errno;
  if (ready && fchmod(fd, 0700) != 0) {
    ready = false;
    code = errno;
  }
  if (close(fd) != 0 && ready) {
    ready = false;
    code = errno;
  }
  if (ready) {
    result = Spawn(path, name);
  } else {
    result.error = SystemError("cannot write the program of " + name + " in " + directory, code) + " (" + name + " is not shown)";
  }
  unlink(path.c_str());
  return result;
}

}  // namespace selfdoc::authoring
