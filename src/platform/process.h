#pragma once
// Ending the process, and stopping it. On the host Exit runs the exit chain
// and exits; in tests it unwinds to the harness, which records the code.

namespace selfdoc {

class Process {
 public:
  virtual ~Process() = default;
  [[noreturn]] virtual void Exit(int code) = 0;
  // Ends the process with code without running any exit handler: for the
  // ends where the program's own memory can no longer be trusted.
  [[noreturn]] virtual void ExitAtOnce(int code) = 0;
  // Stops the process as the terminal's suspend key does in the shell's
  // modes, and returns when it goes on. The display learns of it as of a
  // resize: the next key event is one.
  virtual void Suspend() = 0;
};

}  // namespace selfdoc
