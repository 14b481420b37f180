#include "platform/host/posix_program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/cp437.h"
#include "platform/descriptor_io.h"
#include "platform/host/colour_map.h"
#include "platform/host/terminfo.h"
#include "platform/signal_actions.h"

namespace selfdoc {

namespace {

// A capability, or fallback where the terminal's description has none.
std::string StringOr(const TerminalDescription& terminal, Capability capability, const char* fallback) {
  std::string value = terminal.String(capability);
  return value.empty() ? fallback : value;
}

// Code page 437 text as the terminal shows it: each character as its glyph
// (or, outside UTF-8, its ASCII stand-in), so that no byte of it goes out raw.
std::string TerminalText(std::string_view text, bool utf8) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      out += utf8 ? GlyphUtf8(byte) : std::string(1, AsciiStandIn(byte));
    }
  }
  return out;
}

std::string ClearScreen(const TerminalDescription& terminal) {
  return StringOr(terminal, Capability::kClear, "\033[H\033[2J");
}

std::string MoveTo(const TerminalDescription& terminal, int row, int column) {
  const std::string& cup = terminal.String(Capability::kCup);
  if (!cup.empty()) return terminfo::Expand(cup, row - 1, column - 1);
  return "\033[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Colour(const TerminalDescription& terminal, Capability capability, const char* fallbackPrefix,
                   int colour) {
  const std::string& set = terminal.String(capability);
  if (!set.empty()) return terminfo::Expand(set, colour);
  return std::string(fallbackPrefix) + std::to_string(colour) + "m";
}

// SIGINT and SIGQUIT ignored (and SIGTTOU, to take the terminal back from
// the background) while a program runs.
constexpr int kHeldSignals[] = {SIGINT, SIGQUIT, SIGTTOU};

// The running program (its process group has its number) and the terminal
// it has, for a signal handler; 0 and -1 when no program runs.
std::atomic<pid_t> runningProgram{0};
std::atomic<int> runningTerminal{-1};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler reads these");

void SleepMilliseconds(int milliseconds) {
  timespec pause{0, static_cast<long>(milliseconds) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// In the child, between fork and exec: async-signal-safe calls only.
[[noreturn]] void StartChild(int terminal, int reportFd, const char* path, char* const* argv) {
  setpgid(0, 0);
  if (terminal >= 0) tcsetpgrp(terminal, getpgrp());  // SIGTTOU is ignored here
  for (const int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE, SIGTERM, SIGHUP}) {
    ::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  CloseAllButStandardOnExec();
  execv(path, argv);
  const int error = errno;
  WriteAll(reportFd, &error, sizeof error);
  _exit(127);
}

// The errno the child sent before its exec failed; 0 when the pipe closed
// empty, on the exec.
int ReadExecError(int reportFd) {
  int error = 0;
  return ReadAll(reportFd, &error, sizeof error).done == sizeof error ? error : 0;
}

// Waits for the child to end and tells how it did. A child stopped from the
// keyboard is let go on at once: the viewer cannot take the terminal back
// from a program that has not ended.
ProgramEnding WaitForChild(pid_t child) {
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WUNTRACED);
    if (ended < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    if (WIFSTOPPED(status)) {
      kill(-child, SIGCONT);
      continue;
    }
    ProgramEnding ending;
    if (WIFSIGNALED(status)) {
      ending.signal = WTERMSIG(status);
      // The description in English, whatever the locale's messages: the
      // pause line is plain ASCII.
      const char* name = sigdescr_np(ending.signal);
      if (name != nullptr) ending.signalName = name;
    } else if (WIFEXITED(status)) {
      ending.exitStatus = WEXITSTATUS(status);
    }
    return ending;
  }
}

// The program has ended and every other process of its group too.
bool GroupGone(pid_t program, bool& reaped) {
  if (!reaped) {
    int status = 0;
    reaped = waitpid(program, &status, WNOHANG) == program;
  }
  return reaped && kill(-program, 0) != 0;
}

}  // namespace

int RunCodeOf(int error) {
  switch (error) {
    case 0:
      return run_code::kRan;
    case ENOENT:
      return run_code::kNotFound;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return run_code::kNotEnoughMemory;
    case EACCES:
      return run_code::kAccessDenied;
    case ENOEXEC:
      return run_code::kBadFormat;
    default:
      return error;
  }
}

void PosixProgramRunner::WriteToTerminal(std::string_view bytes) const {
  WriteAll(session_.outputFd(), bytes.data(), bytes.size());
}

void PosixProgramRunner::HandOverTerminal(std::string_view firstLine) {
  session_.RestoreTerminal();
  std::string text = ClearScreen(session_.description());
  text.append(TerminalText(firstLine, session_.utf8()));
  text.append("\r\n");
  WriteToTerminal(text);
}

int PosixProgramRunner::Run(std::string_view path, const std::vector<std::string>& arguments) {
  const std::string program(path);
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return RunCodeOf(errno);
  const int terminal = isatty(session_.inputFd()) != 0 ? session_.inputFd() : -1;
  const IgnoredSignals held(kHeldSignals);
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return RunCodeOf(error);
  }
  if (child == 0) StartChild(terminal, report[1], program.c_str(), argv.data());

  runningTerminal.store(terminal);
  runningProgram.store(child);
  // Both sides set the group, so that neither waits on the other.
  setpgid(child, child);
  if (terminal >= 0) tcsetpgrp(terminal, child);
  close(report[1]);
  const int error = ReadExecError(report[0]);
  close(report[0]);
  const ProgramEnding ending = WaitForChild(child);
  runningProgram.store(0);
  if (terminal >= 0) tcsetpgrp(terminal, getpgrp());
  if (error == 0) lastEnding_ = ending;
  return RunCodeOf(error);
}

void PosixProgramRunner::EndProgramFromSignal(int signalNumber) noexcept {
  const pid_t program = runningProgram.exchange(0);
  if (program <= 0) return;
  const int saved = errno;
  const int passed = signalNumber == SIGHUP ? SIGHUP : SIGTERM;
  // Before the child has made its group, the group does not exist yet.
  if (kill(-program, passed) != 0) kill(program, passed);
  kill(-program, SIGCONT);  // a stopped program could not act on it
  bool reaped = false;
  constexpr int kStep = 20;
  for (int waited = 0; waited < kGraceMilliseconds && !GroupGone(program, reaped); waited += kStep) {
    SleepMilliseconds(kStep);
  }
  if (!GroupGone(program, reaped)) {
    kill(-program, SIGKILL);
    kill(program, SIGKILL);
    int status = 0;
    if (!reaped) {
      while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  // SIGTTOU is ignored while a program runs.
  if (const int terminal = runningTerminal.load(); terminal >= 0) tcsetpgrp(terminal, getpgrp());
  errno = saved;
}

void PosixProgramRunner::PauseOnProgramScreen(std::string_view text, TextAttr attr) {
  // Keys typed while the program ran (into a sleep, say) must not dismiss a
  // pause the reader has not seen yet.
  tcflush(session_.inputFd(), TCIFLUSH);
  winsize size{};
  int rows = 24;
  if (ioctl(session_.outputFd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0) rows = size.ws_row;
  const int width = std::min<int>(ScreenGrid::kColumns, size.ws_col > 0 ? size.ws_col : ScreenGrid::kColumns);
  const int column = std::max(1, (width - static_cast<int>(text.size())) / 2 + 1);
  const TerminalLook look = LookOf(attr, session_.depth(), false);
  const TerminalDescription& terminal = session_.description();
  std::string bytes = MoveTo(terminal, rows, column);
  if (look.bold) bytes += StringOr(terminal, Capability::kBold, "\033[1m");
  if (look.fg >= 0) bytes += Colour(terminal, Capability::kSetaf, "\033[38;5;", look.fg);
  if (look.bg >= 0) bytes += Colour(terminal, Capability::kSetab, "\033[48;5;", look.bg);
  bytes.append(text);
  bytes += StringOr(terminal, Capability::kSgr0, "\033[m");
  WriteToTerminal(bytes);
  ReadOneKey();
}

void PosixProgramRunner::ReadOneKey() const {
  const int fd = session_.inputFd();
  termios before{};
  const bool haveModes = tcgetattr(fd, &before) == 0;
  if (haveModes) {
    termios raw = before;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }
  char burst[64];
  while (read(fd, burst, sizeof burst) < 0 && errno == EINTR) {
  }
  // The rest of a key's sequence comes within the escape delay.
  pollfd more{fd, POLLIN, 0};
  while (poll(&more, 1, session_.escapeDelay()) > 0 && read(fd, burst, sizeof burst) > 0) {
  }
  if (haveModes) tcsetattr(fd, TCSANOW, &before);
}

void PosixProgramRunner::TakeTerminalBack() {
  // The shell's screen is left cleared, as the viewer leaves it at its end,
  // not with the program's output and the pause line on it.
  WriteToTerminal(ClearScreen(session_.description()));
  session_.Resume();
  // A resize while the program had the terminal went to the program's process
  // group: the viewer learns of it now, as of any other.
  winsize size{};
  if (ioctl(session_.outputFd(), TIOCGWINSZ, &size) == 0 &&
      (size.ws_row != session_.lines() || size.ws_col != session_.columns())) {
    raise(SIGWINCH);
  }
}

}  // namespace selfdoc
