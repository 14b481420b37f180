#include "platform/host/posix_printer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <utility>

#include "platform/descriptor_io.h"
#include "platform/files.h"
#include "platform/path_search.h"
#include "platform/host/posix_files.h"
#include "platform/host/quiet_write.h"

namespace selfdoc {

namespace {

constexpr unsigned kParallelPortMajor = 6;  // the Linux lp driver
constexpr int kPortErrorLine = 0x08;        // the port's error line, low when in error
constexpr int kPcErrorBit = 0x08;
constexpr long kWaitStepNanoseconds = 20'000'000;
constexpr int kWaitStepMilliseconds = 20;
constexpr int kStepsBeforeKill = 50;  // a second for the cancelled command to end

bool IsParallelPort(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && major(info.st_rdev) == kParallelPortMajor;
}

// path as the kernel resolves it: made absolute, its longest existing part
// through realpath (links to folders too), the rest with "." and ".." taken
// out by their words. "" when the working folder cannot be named.
std::string ResolvedPath(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute.front() != '/') {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return {};
    absolute = std::string(here) + "/" + absolute;
  }
  // The part realpath resolves, and the words after it.
  std::string existing = absolute;
  std::string rest;
  char resolved[PATH_MAX];
  while (::realpath(existing.c_str(), resolved) == nullptr) {
    const std::size_t slash = existing.find_last_of('/');
    if (slash == std::string::npos || existing == "/") return {};
    rest = existing.substr(slash + 1) + (rest.empty() ? "" : "/") + rest;
    existing = slash == 0 ? "/" : existing.substr(0, slash);
  }
  std::string result = resolved;
  std::size_t at = 0;
  while (at <= rest.size()) {
    const std::size_t end = std::min(rest.find('/', at), rest.size());
    const std::string word = rest.substr(at, end - at);
    at = end + 1;
    if (word.empty() || word == ".") continue;
    if (word == "..") {
      const std::size_t slash = result.find_last_of('/');
      result.erase(slash == 0 ? 1 : slash);
      continue;
    }
    if (result.back() != '/') result += '/';
    result += word;
  }
  return result;
}

// A path in the devices' tree, however it is written (through links to
// folders as well): nothing is created there.
bool IsUnderDev(const std::string& path) {
  const std::string resolved = ResolvedPath(path);
  if (resolved.empty()) return true;
  return resolved == "/dev" || resolved.starts_with("/dev/");
}

void CloseQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void WaitAStep() {
  const timespec step{0, kWaitStepNanoseconds};
  ::nanosleep(&step, nullptr);
}

// The child's status once it has ended; nullopt while it runs. An error other
// than an interruption counts as an end with status 0 (nothing to wait for).
std::optional<int> Reaped(pid_t child, bool wait) {
  int status = 0;
  for (;;) {
    const pid_t got = ::waitpid(child, &status, wait ? 0 : WNOHANG);
    if (got == child) return status;
    if (got == 0) return std::nullopt;
    if (errno != EINTR) return 0;
  }
}

// The pipe takes PIPE_BUF bytes without holding the write back (or fails it
// at once, its reader gone); false after a wait step with no room.
bool PipeHasRoom(int fd) {
  pollfd watched{fd, POLLOUT, 0};
  return ::poll(&watched, 1, kWaitStepMilliseconds) > 0;
}

// SIGTERM to the command's group, SIGKILL if it has not ended within a
// second; then its leader is reaped.
void EndCommandGroup(pid_t leader) {
  ::kill(-leader, SIGTERM);
  ::kill(-leader, SIGCONT);
  for (int step = 0; step < kStepsBeforeKill; ++step) {
    if (Reaped(leader, false)) {
      ::kill(-leader, SIGKILL);  // what the leader left behind in its group
      return;
    }
    WaitAStep();
  }
  ::kill(-leader, SIGKILL);
  Reaped(leader, true);
}

// The words a shell acts on itself at the start of a command: its reserved
// words and the built-in commands POSIX gives every shell.
constexpr std::string_view kShellOwnWords[] = {
    "!",     "{",     "}",      "case",    "do",       "done",   "elif",  "else",   "esac",  "fi",
    "for",   "if",    "in",     "then",    "until",    "while",  ".",     ":",      "break", "continue",
    "eval",  "exec",  "exit",   "export",  "readonly", "return", "set",   "shift",  "times", "trap",
    "unset", "alias", "bg",     "cd",      "command",  "false",  "fg",    "getopts", "hash", "jobs",
    "kill",  "read",  "true",   "type",    "ulimit",   "umask",  "unalias", "wait", "pwd",   "newgrp"};

// A plain word that is neither the shell's own nor an assignment (NAME=...),
// nor quoted, expanded or globbed: the name of a program to look for.
bool NamesAProgram(std::string_view word) {
  for (const std::string_view own : kShellOwnWords) {
    if (word == own) return false;
  }
  return word.find_first_of("=\"'`$\\*?[~{}!#") == std::string_view::npos;
}

}  // namespace

int PcPrinterStatus(int portStatus) {
  const int lines = portStatus & 0xF0;
  return (portStatus & kPortErrorLine) != 0 ? lines : lines | kPcErrorBit;
}

bool PcPrinterStatusReady(int pcStatus) { return (pcStatus & 0xB8) == 0x90; }

bool CommandCanBeFound(FileSystem& files, std::string_view commandLine, const std::optional<std::string>& pathVariable) {
  const std::size_t start = commandLine.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return false;
  const std::size_t end = commandLine.find_first_of(" \t\n;&|<>()", start);
  const std::string_view first = commandLine.substr(start, end == std::string_view::npos ? end : end - start);
  if (first.empty() || !NamesAProgram(first)) return true;  // the shell's to run or to refuse
  return ProgramCanBeFound(files, first, pathVariable);
}

PosixPrinter::PosixPrinter(std::optional<std::string> setting, std::optional<std::string> pathVariable)
    : setting_(ReadPrinterSetting(std::move(setting), kDefaultPrinterDevice)), pathVariable_(std::move(pathVariable)) {}

PosixPrinter::~PosixPrinter() {
  EndRun();
  CloseQuietly(deviceFd_);
}

void PosixPrinter::Open() {
  if (IsCommand() || deviceFd_ >= 0) return;
  // Not blocking in open: a port or a pipe with nobody behind it would wait.
  const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  const std::string& target = setting_.target;
  deviceFd_ = ::open(target.c_str(), flags);
  if (deviceFd_ < 0 && errno == ENOENT && setting_.configured && !IsUnderDev(target)) {
    // Exclusive: a dangling link is not followed to make a file where it
    // points; one made meanwhile by another is opened as it is.
    deviceFd_ = ::open(target.c_str(), flags | O_CREAT | O_EXCL, 0666);
    created_ = deviceFd_ >= 0;
    if (deviceFd_ < 0 && errno == EEXIST) deviceFd_ = ::open(target.c_str(), flags);
  }
  if (deviceFd_ < 0) return;
  const int status = ::fcntl(deviceFd_, F_GETFL);
  if (status >= 0) ::fcntl(deviceFd_, F_SETFL, status & ~O_NONBLOCK);
}

bool PosixPrinter::Ready() {
  if (IsCommand()) {
    return ProgramCanBeFound(files_, kPrinterShell, std::nullopt) && CommandCanBeFound(files_, Command(), pathVariable_);
  }
  if (deviceFd_ < 0) return false;
  if (!IsParallelPort(deviceFd_)) return true;
  int portStatus = 0;
  if (::ioctl(deviceFd_, LPGETSTATUS, &portStatus) != 0) return false;
  return PcPrinterStatusReady(PcPrinterStatus(portStatus));
}

// Only the file this printer made, as it made it: still at its name and still
// empty.
void PosixPrinter::DropIfUnused() {
  if (!created_ || written_ || deviceFd_ < 0) return;
  struct stat opened {};
  struct stat named {};
  const bool same = ::fstat(deviceFd_, &opened) == 0 && ::lstat(setting_.target.c_str(), &named) == 0 &&
                    opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && named.st_size == 0;
  if (same) ::unlink(setting_.target.c_str());
  CloseQuietly(deviceFd_);
  created_ = false;
}

int PosixPrinter::StartRun() {
  if (!IsCommand()) return deviceFd_ >= 0 ? kOk : kFileNotOpen;
  EndRun();
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return ResultCodeForErrno(errno, {});
  const std::string command(Command());
  const std::string shell(kPrinterShell);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    return ResultCodeForErrno(error, {});
  }
  if (child == 0) {
    ::setpgid(0, 0);
    // The spooler reads the job; what it says would land on the viewer's screen.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(ends[0], STDIN_FILENO);
    if (nowhere >= 0) {
      ::dup2(nowhere, STDOUT_FILENO);
      ::dup2(nowhere, STDERR_FILENO);
    }
    CloseAllButStandardOnExec();
    ::execl(shell.c_str(), "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(child, child);  // as the child does: whichever runs first
  ::close(ends[0]);
  jobFd_ = ends[1];
  spooler_ = child;
  return kOk;
}

int PosixPrinter::Write(std::string_view bytes) {
  const int fd = IsCommand() ? jobFd_ : deviceFd_;
  if (fd < 0) return kFileNotOpen;
  written_ = written_ || !bytes.empty();
  const int error = WriteAllQuietly(fd, bytes.data(), bytes.size());
  return error == 0 ? kOk : ResultCodeForErrno(error, {});
}

// A pipe with room for PIPE_BUF bytes takes that many without holding the
// write back: the bytes go in pieces of that size, each once there is room,
// so that the wait for room is where stopWaiting is asked.
int PosixPrinter::WriteOrStop(std::string_view bytes, const std::function<bool()>& stopWaiting) {
  if (!IsCommand() || jobFd_ < 0 || !stopWaiting) return Write(bytes);
  written_ = written_ || !bytes.empty();
  while (!bytes.empty()) {
    while (!PipeHasRoom(jobFd_)) {
      if (stopWaiting()) {
        EndCancelledJob();
        return kOk;
      }
    }
    const std::size_t piece = std::min<std::size_t>(bytes.size(), PIPE_BUF);
    const int error = WriteAllQuietly(jobFd_, bytes.data(), piece);
    if (error != 0) return ResultCodeForErrno(error, {});
    bytes.remove_prefix(piece);
  }
  return kOk;
}

void PosixPrinter::EndCancelledJob() {
  CloseQuietly(jobFd_);
  EndCommandGroup(spooler_);
  spooler_ = -1;
}

int PosixPrinter::EndRun(const std::function<bool()>& stopWaiting) {
  runEndStatus_.clear();
  if (!IsCommand() || spooler_ < 0) return kOk;
  CloseQuietly(jobFd_);
  std::optional<int> ended = Reaped(spooler_, !stopWaiting);
  while (!ended) {
    if (stopWaiting()) {
      EndCancelledJob();
      return kOk;
    }
    WaitAStep();
    ended = Reaped(spooler_, false);
  }
  const int status = *ended;
  spooler_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kOk;
  if (WIFEXITED(status)) {
    runEndStatus_ = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    runEndStatus_ = "signal " + std::to_string(WTERMSIG(status));
  }
  return kDiskReadError;
}

}  // namespace selfdoc
