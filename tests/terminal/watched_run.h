#pragma once
// A program run in a tmux pane by a small sh script that the test watches
// through files in a scratch folder: the script notes the shell's tty modes,
// runs the program under a shell that writes its own pid and then becomes the
// program (so that the pid noted is the program's), and at the end says how
// the program ended and whether the modes came back, as
// "NAME ended CODE, tty modes same" (or "changed").
//
// The script takes the scratch folder and the program as its two arguments.

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace selfdoc::testing {

struct WatchedRun {
  std::string name;           // who "ended" in the closing line
  std::string setUp = "";     // lines before the modes are noted (job control, limits)
  std::string afterRun = "";  // lines once the program first returns; the last one's status is the code told
};

inline std::string WatchedRunScript(const WatchedRun& run) {
  return "dir=$1; program=$2\n" + run.setUp +
         "stty -g > \"$dir/before\"\n"
         "sh -c 'echo $$ > \"$1\"; exec \"$2\"' sh \"$dir/pid\" \"$program\"\n" +
         run.afterRun +
         "code=$?\n"
         "stty -g > \"$dir/after\"\n"
         "if cmp -s \"$dir/before\" \"$dir/after\"; then modes=same; else modes=changed; fi\n"
         "echo \"" + run.name + " ended $code, tty modes $modes\"\n";
}

// The program's pid as the script noted it; 0 before it has.
inline pid_t NotedPid(const std::filesystem::path& folder) {
  pid_t pid = 0;
  std::ifstream(folder / "pid") >> pid;
  return pid;
}

}  // namespace selfdoc::testing
