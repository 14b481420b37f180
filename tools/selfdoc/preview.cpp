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
#include <string_view>
#include <algorithm>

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
// keeps it: see Launch.)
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

// The environment of this process with each of overrides in place.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const bool replaced = std::any_of(overrides.begin(), overrides.end(), [&](const auto& o) {
      return text.starts_with(o.first) && text.size() > o.first.size() && text[o.first.size()] == '=';
    });
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

// Whether the program's file starts with "#!": a script, which its
// interpreter reads through /dev/fd.
bool IsScript(int program) {
  char start[2] = {};
  return pread(program, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) && start[0] == '#' &&
         start[1] == '!';
}

// Starts the program of fd, as argument0, with keys (when not -1) as its
// standard input; its pid once it runs, or -1 and why not in error. It gets
// descriptors 0, 1 and 2 only, and a script (a stand-in viewer) the one its
// interpreter reads it through.
pid_t Launch(int program, std::string argument0, int keys, const std::vector<std::string>& environment,
             std::string& error) {
  const bool script = IsScript(program);
  char* argv[] = {argument0.data(), nullptr};
  std::vector<std::string> entries = environment;
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  // An exec failure comes back through a pipe that the exec closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = SystemError("cannot run the document", errno) + " (" + argument0 + " is not shown)";
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    // The default actions back, no signal held, an end to the document when
    // the tool ends (SIGTERM, on which the viewer gives the terminal back),
    // and the program.
    close(report[0]);
    for (const int signal : kHeldSignals) std::signal(signal, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(128 + SIGTERM);
    if (keys >= 0 && dup2(keys, STDIN_FILENO) < 0) _exit(127);
    CloseAllButStandardOnExec();
    if (script) fcntl(program, F_SETFD, 0);
    fexecve(program, argv, envp.data());
    const int failure = errno;
    WriteAll(report[1], &failure, sizeof failure);
    _exit(127);
  }
  close(report[1]);
  if (child < 0) {
    close(report[0]);
    error = SystemError("cannot run the document", errno) + " (" + argument0 + " is not shown)";
    return -1;
  }
  int execError = 0;
  const std::size_t got = ReadAll(report[0], &execError, sizeof execError).done;
  close(report[0]);
  if (got == sizeof execError) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    error = SystemError("cannot run the document", execError) + " (" + argument0 + " is not shown)";
    return -1;
  }
  return child;
}

// Runs the program of fd, as argument0, with keys (when not -1) as its
// standard input; the exit code.
PreviewResult Spawn(int program, const std::string& argument0, int keys) {
  PreviewResult result;
  const IgnoredSignals held(kHeldSignals);
  const pid_t child = Launch(program, argument0, keys, EnvironmentWith({}), result.error);
  if (child < 0) return result;
  return WaitForPreview(child, argument0);
}

// The program's bytes in a file without a name, open for reading only; -1
// with the reason in error when it cannot be made.
int ProgramFile(std::span<const std::uint8_t> program, const std::string& name, std::string& error) {
  const int fd = AnonymousFile();
  if (fd < 0) {
    error = SystemError("cannot make a file for the program", errno) + " (" + name + " is not shown)";
    return -1;
  }
  int readable = -1;
  if (const Transferred wrote = WriteAll(fd, program.data(), program.size()); !wrote.ok()) {
    error = SystemError("cannot write the program of " + name, wrote.error) + " (" + name + " is not shown)";
  } else if ((readable = ReadOnlyCopyOf(fd)) < 0) {
    error = SystemError("cannot write the program of " + name, errno) + " (" + name + " is not shown)";
  }
  close(fd);
  return readable;
}

}  // namespace

PreviewResult WaitForPreview(pid_t child, const std::string& name) {
  PreviewResult result;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = SystemError("cannot wait for the document", errno) + " (" + name + ")";
      return result;
    }
  }
  result.ran = true;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
  if (WIFSIGNALED(status)) result.endingSignal = WTERMSIG(status);
  return result;
}

pid_t StartPreview(std::span<const std::uint8_t> program, const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& environment, std::string& error) {
  const int readable = ProgramFile(program, name, error);
  if (readable < 0) return -1;
  const pid_t child = Launch(readable, name, -1, EnvironmentWith(environment), error);
  close(readable);
  return child;
}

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
  const int readable = ProgramFile(program, name, result.error);
  if (readable < 0) return result;
  result = Spawn(readable, name, keys.fd);
  close(readable);
  return result;
}

}  // namespace selfdoc::authoring
