#pragma once
// A program in a pseudo-terminal for the byte and latency benchmarks: keys in,
// output bytes counted, the end of each burst of output timed.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace selfdoc::bench {

struct Burst {
  std::size_t bytes = 0;
  double milliseconds = 0;  // from the start of the wait to the burst's last byte
};

class PtyProgram {
 public:
  // Starts argv in a columns x rows pseudo-terminal with TERM=xterm-256color,
  // ESCDELAY=25, a UTF-8 locale and LINES, COLUMNS and NO_COLOR unset.
  PtyProgram(const std::vector<std::string>& argv, int columns = 80, int rows = 25,
             const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Reads until no output came for `quiet` (or `limit` passed).
  Burst ReadUntilQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Reads until `text` has appeared in the output (or `limit` passed): the
  // time to the read that completed it; bytes 0 when it never came.
  Burst ReadUntilText(std::string_view text, std::chrono::milliseconds limit);
  // Sends keys and reads the answer.
  Burst Press(std::string_view keys, std::chrono::milliseconds quiet);
  void Send(std::string_view keys);

  // Peak resident memory (VmHWM) in kilobytes, -1 when unknown.
  long PeakMemoryKb() const;
  // Resident and proportional memory now (smaps_rollup), kilobytes; -1 each
  // when unknown. A file mapped and read counts its pages in both.
  struct Memory {
    long rssKb = -1;
    long pssKb = -1;
  };
  Memory MemoryNow() const;
  // The CPU time the program has used so far, in milliseconds (the
  // scheduler's nanosecond count where the kernel keeps it, else user and
  // system time in clock ticks); -1 when unknown.
  double CpuMilliseconds() const;
  // Waits for the end (killing the program after a while); its exit status.
  int Finish(std::chrono::milliseconds grace = std::chrono::seconds(3));

  std::chrono::steady_clock::time_point started() const { return started_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool finished_ = false;
  std::chrono::steady_clock::time_point started_;
};

double Median(std::vector<double> values);

}  // namespace selfdoc::bench
