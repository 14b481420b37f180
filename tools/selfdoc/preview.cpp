#include "selfdoc/preview.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/descriptor_io.h"
#include "platform/signal_actions.h"

extern char** environ;

namespace selfdoc::authoring {

namespace {

#ifndef MFD_EXEC
constexpr unsigned kMfdExec = 0x0010U;  // newer kernels: the memory file may be run
#else
constexpr unsigned kMfdExec = MFD_EXEC;
#endif

std::string SystemError(const std::string& what, int code) { return what + ": " + std::strerror(code); }

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string("/tmp");
}

// A file without a name to hold the program: a memory file, else an unnamed
// file in the temporary directory. -1 and errno when neither can be made.
int AnonymousFile() {
  int fd = memfd_create("selfdoc-view", MFD_CLOEXEC | kMfdExec);
  if (fd < 0 && errno == EINVAL) fd = memfd_create("selfdoc-view", MFD_CLOEXEC);  // a kernel before MFD_EXEC
  if (fd >= 0) return fd;
  return open(TemporaryDirectory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRWXU);
}

// The program's file opened for reading only: a program that is open for
// writing cannot be started. Closed by the exec: the viewer is an executable
// of its own and needs no descriptor of it, and must pass none on to the
// programs it runs. (Only a script, read by its interpreter through /dev/fd,
// keeps it: see Spawn.)
int ReadOnlyCopyOf(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// The signals that the terminal or a hang-up sends to the whole foreground
// group. While the document runs they are the viewer's business: selfdoc
// ignores them, and the viewer starts with their default actions.
constexpr int kHeldSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// The terminal the viewer reads its keys from when standard input is not
// one; -1 when it reads them from standard input.
struct TerminalKeys {
  int fd = -1;
  TerminalKeys() = default;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;
  ~TerminalKeys() {
    if (fd >= 0) close(fd);
  }
};

// Runs the program of fd, as argument0, with keys (when not -1) as its
// standard input; the exit code. It gets descriptors 0, 1 and 2 only, and a
// script (a stand-in viewer) the one its interpreter reads it through.
PreviewResult Spawn(int program, std::string argument0, int keys, bool script) {
  PreviewResult result;
  char* argv[] = {argument0.data(), nullptr};
  const pid_t parent = getpid();
  // An exec failure comes back through a pipe that the exec closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.error = SystemError("cannot run the document", errno) + " (" + argument0 + " is not shown)";
    return result;
  }
  const IgnoredSignals held(kHeldSignals);
  const pid_t child = fork();
  if (child == 0) {
    // The default actions back, an end to the document when the tool ends
    // (SIGTERM, on which the viewer gives the terminal back), and the program.
    close(report[0]);
    for (const int signal : kHeldSignals) std::signal(signal, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(128 + SIGTERM);
    if (keys >= 0 && dup2(keys, STDIN_FILENO) < 0) _exit(127);
    CloseAllButStandardOnExec();
    if (script) fcntl(program, F_SETFD, 0);
    fexecve(program, argv, environ);
    const int error = errno;
    WriteAll(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    result.error = SystemError("cannot run the document", errno) + " (" + argument0 + " is not shown)";
    return result;
  }
  int execError = 0;
  const std::size_t got = ReadAll(report[0], &execError, sizeof execError).done;
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = SystemError("cannot wait for the document", errno) + " (" + argument0 + ")";
      return result;
    }
  }
  if (got == sizeof execError) {
    result.error = SystemError("cannot run the document", execError) + " (" + argument0 + " is not shown)";
    return result;
  }
  result.ran = true;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
  if (WIFSIGNALED(status)) result.endingSignal = WTERMSIG(status);
  return result;
}

}  // namespace

PreviewResult RunPreview(std::span<const std::uint8_t> program, const std::string& name, bool keysFromTerminal) {
  PreviewResult result;
  TerminalKeys keys;
  if (keysFromTerminal && isatty(STDIN_FILENO) == 0) {
    keys.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keys.fd < 0) {
      result.error = SystemError("standard input held the manuscript, and the terminal to read keys from cannot be opened", errno) +
                     " (" + name + " is not shown)";
      return result;
    }
  }
  const int fd = AnonymousFile();
  if (fd < 0) {
    result.error = SystemError("cannot make a file for the program", errno) + " (" + name + " is not shown)";
    return result;
  }
  int readable = -1;
  if (const Transferred wrote = WriteAll(fd, program.data(), program.size()); !wrote.ok()) {
    result.error = SystemError("cannot write the program of " + name, wrote.error) + " (" + name + " is not shown)";
    close(fd);
    return result;
  }
  if ((readable = ReadOnlyCopyOf(fd)) < 0) {
    result.error = SystemError("cannot write the program of " + name, errno) + " (" + name + " is not shown)";
    close(fd);
    return result;
  }
  close(fd);
  const bool script = program.size() >= 2 && program[0] == '#' && program[1] == '!';
  result = Spawn(readable, name, keys.fd, script);
  close(readable);
  return result;
}

}  // namespace selfdoc::authoring
