/*
 * Runs a program in a pseudo-terminal of a given size and measures what it sends and consumes. The
 * constructor forks the child; the parent holds the master end, through which keys go in and
 * output comes out. Reading consumes the output, so what one call has read is not seen by the
 * next. The /proc readings need a child that is still running, so they belong before Finish, which
 * reaps it; the destructor kills a child that was not finished.
 */
#include "pty_harness.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace selfdoc::bench {

using Clock = std::chrono::steady_clock;

PtyProgram::PtyProgram(const std::vector<std::string>& argv, int columns, int rows,
                       const std::vector<std::pair<std::string, std::string>>& environment) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  // From here to _exit only the child runs. LINES and COLUMNS would override the window size in
  // many terminal programs; the caller's environment is applied last, so it can replace these
  // defaults.
  if (pid_ == 0) {
    unsetenv("LINES");
    unsetenv("COLUMNS");
    unsetenv("NO_COLOR");
    unsetenv("LESS");
    setenv("TERM", "xterm-256color", 1);
    setenv("ESCDELAY", "25", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LESSHISTFILE", "-", 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent; the 127 shows up in Finish's status.
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  // Once Finish has reaped the child, its pid may belong to another process, so it must not be
  // signalled again.
  if (!finished_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

Burst PtyProgram::ReadUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto start = Clock::now();
  const auto deadline = start + limit;
  Burst burst;
  auto last = start;
  char buffer[65536];
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) break;
    const auto wait = std::min(quiet, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    pollfd output{master_, POLLIN, 0};
    const int ready = poll(&output, 1, static_cast<int>(wait.count()));
    if (ready <= 0) break;  // quiet long enough
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;  // the program ended
    burst.bytes += static_cast<std::size_t>(n);
    last = Clock::now();
  }
  // The time runs to the last output, without the quiet wait after it: output at 5 and 12 ms with
  // quiet 80 returns at about 92 ms and reports 12. Without output it is 0.
  burst.milliseconds = std::chrono::duration<double, std::milli>(last - start).count();
  return burst;
}

Burst PtyProgram::ReadUntilText(std::string_view text, std::chrono::milliseconds limit) {
  const auto start = Clock::now();
  const auto deadline = start + limit;
  Burst burst;
  std::string seen;  // the output's last characters, enough to hold text
  char buffer[65536];
  while (Clock::now() < deadline) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd output{master_, POLLIN, 0};
    if (poll(&output, 1, static_cast<int>(std::max<long>(1, wait.count()))) <= 0) break;
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.find(text) != std::string::npos) {
      // Here bytes serves as a found flag, not a count; a timeout or the program's end leaves it
      // as it was.
      burst.bytes = 1;
      burst.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      return burst;
    }
    // The tail kept lets a match span two reads: for "ready", "xxrea" followed by "dy" is found.
    if (seen.size() > text.size()) seen.erase(0, seen.size() - text.size());
  }
  burst.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return burst;
}

void PtyProgram::Send(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) < 0) throw std::runtime_error("write to the pty failed");
}

Burst PtyProgram::Press(std::string_view keys, std::chrono::milliseconds quiet) {
  Send(keys);
  return ReadUntilQuiet(quiet);
}

long PtyProgram::PeakMemoryKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

PtyProgram::Memory PtyProgram::MemoryNow() const {
  Memory memory;
  std::ifstream rollup("/proc/" + std::to_string(pid_) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Rss:", 0) == 0) memory.rssKb = std::atol(line.c_str() + 4);
    if (line.rfind("Pss:", 0) == 0) memory.pssKb = std::atol(line.c_str() + 4);
  }
  return memory;
}

double PtyProgram::CpuMilliseconds() const {
  std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
  double nanoseconds = -1;
  if (schedstat >> nanoseconds) return nanoseconds / 1e6;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name in parentheses may itself hold blanks and parentheses, so fields are counted
  // from the last one; skipping ") " makes field 3 the first one read.
  const std::size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  double user = 0, system = 0;
  // After the name: state (3) ... utime (14) and stime (15).
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::atof(field.c_str());
    if (i == 15) system = std::atof(field.c_str());
  }
  return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int PtyProgram::Finish(std::chrono::milliseconds grace) {
  const auto deadline = Clock::now() + grace;
  int status = 0;
  char buffer[4096];
  while (Clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      finished_ = true;
      return status;
    }
    pollfd output{master_, POLLIN, 0};
    // Draining the output keeps the child from blocking on a full terminal buffer before it can
    // exit. After a hangup poll returns at once and read fails, so the pause avoids a busy loop
    // until waitpid succeeds.
    if (poll(&output, 1, 10) > 0 && read(master_, buffer, sizeof buffer) <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  finished_ = true;
  return status;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // An even count averages the middle two: 4, 1, 3, 2 gives 2.5.
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace selfdoc::bench
