#pragma once
// The terminal in full-screen mode: its description read, raw input
// through termios (Ctrl-C, Ctrl-S and Ctrl-Q arrive as keys), the alternate
// screen, keypad mode, Alt sent as an ESC prefix where the terminal can be
// asked to, and the promise to give it back in good order (cursor visible,
// attributes reset, the terminal's own Alt setting, the normal screen and the
// shell's tty modes).
//
// Giving it back:
// - RestoreTerminal() is idempotent; the exit chain and atexit call it.
// - Resume() takes full-screen mode again (a program has run in between).
// - RestoreFromSignal() is async-signal-safe (write and tcsetattr only); the
//   handlers of the ending signals (SIGTERM, SIGQUIT, SIGPIPE...) call it
//   before the process ends.
// - A crash signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) restores the
//   terminal itself and then passes the signal on to the handler it found
//   (the exit chain's, which ends a running program and removes the swap
//   file), else ends the process with that signal.
// - SIGTSTP gives the terminal back and stops the process; when it goes on
//   (SIGCONT) the terminal is taken again and a resize is noted, so that the
//   key loop reads the size and draws the whole screen again.
// - A terminal without an alternate screen is cleared on the way out.
// - Mouse reports, when asked for, are turned off at every end and stop.
// - Modes a program run in between may have left (insert, origin, another
//   character set, no autowrap, mouse reports) are undone on entering
//   full-screen mode again and at the end.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <termios.h>

#include "platform/host/colour_map.h"
#include "platform/terminal_description.h"

namespace selfdoc {

class TerminalSession {
 public:
  struct Options {
    std::FILE* output = stdout;
    std::FILE* input = stdin;
    const char* terminalType = nullptr;  // $TERM when null
    // The terminal's capabilities; when not given, read from the type's
    // terminfo entry, else taken from the description of its family built
    // into the program.
    std::optional<TerminalDescription> description;
    // Crash signals, SIGWINCH, SIGTSTP and SIGCONT; one session per process
    // may take them.
    bool handleSignals = true;
    // Ask the terminal for mouse reports (the reader's choice: it takes the
    // terminal's own selection away): SGR form (1006) of presses and the
    // wheel (1000), given back at every end and stop.
    bool mouse = false;
  };

  // Opens the terminal; throws std::runtime_error when it cannot be used (an
  // unknown type, or one that cannot address the cursor).
  TerminalSession();
  explicit TerminalSession(const Options& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void RestoreTerminal();
  // Full-screen mode again after RestoreTerminal (a program has run).
  void Resume();
  bool active() const { return active_; }
  static void RestoreFromSignal() noexcept;

  // The terminal's capabilities, read once as it opened.
  const TerminalDescription& description() const { return description_; }
  ColourDepth depth() const { return depth_; }
  bool utf8() const { return utf8_; }
  int lines() const;
  int columns() const;
  int escapeDelay() const { return escapeDelay_; }
  // The terminal holds a lone ESC back until the next key and sends both
  // together: GNU screen does so while mouse reports are on.
  bool holdsEscape() const { return holdsEscape_; }

  int inputFd() const { return inputFd_; }
  // Where the display writes its cells.
  int outputFd() const { return outputFd_; }
  // Counts the Resumes, so that the display knows to paint every cell again.
  int resumeCount() const { return resumeCount_; }
  // Readable after SIGWINCH; -1 without signal handling.
  int resizeFd() const { return resizePipe_[0]; }
  bool ResizePending() const;
  // Drains the resize notes and learns the terminal's new size. True when
  // there was one.
  bool TakeResize();

  // Keeps the crash sequence's scroll-region reset in line with the height.
  void SizeChanged();

 private:
  void MeasureSize();
  void EnterFullScreen();
  void BuildRestoreBytes();
  void InstallSignalHandlers();
  void RemoveSignalHandlers();
  static void OnCrashSignal(int signal);
  // The action a crash signal had before the session took it.
  const struct sigaction* CrashActionBefore(int signal) const noexcept;
  static void OnResizeSignal(int signal);
  static void OnStopSignal(int signal);
  // For the signal handlers: async-signal-safe. GiveBack is false when the
  // terminal was not held (a program runs, or it was given back already).
  bool GiveBackFromSignal() noexcept;
  void TakeBackFromSignal() noexcept;
  void NoteResizeFromSignal() noexcept;

  TerminalDescription description_;
  bool active_ = false;
  bool handleSignals_ = false;
  ColourDepth depth_ = ColourDepth::kMonochrome;
  bool utf8_ = false;
  int escapeDelay_ = 25;
  bool holdsEscape_ = false;
  int lines_ = 24;
  int columns_ = 80;
  // What full-screen mode sends on entering: the alternate screen, keypad
  // mode and ESC-prefixed Alt.
  std::string enterBytes_;
  bool escapeAlt_ = false;  // asked for, so given back at every end
  bool ownScreen_ = false;  // the terminal has an alternate screen, surely
  std::string mouseOn_;     // empty: no mouse reports asked for
  std::string mouseOff_;
  int inputFd_ = 0;
  int outputFd_ = 1;
  int resizePipe_[2] = {-1, -1};
  // Set by the resize signal before it writes to the pipe, so that a key read
  // needs no system call to learn that no resize is pending.
  std::atomic<bool> resizeNoted_{false};
  bool haveShellModes_ = false;
  termios shellModes_{};
  termios rawModes_{};
  // What a signal handler writes to give the terminal back.
  struct RestoreBytes {
    char bytes[512] = {};
    std::size_t length = 0;
  };
  // Built into the one a signal does not read, then made current, so that a
  // signal during a rebuild (the terminal was resized) writes a whole sequence.
  RestoreBytes restore_[2];
  std::atomic<int> currentRestore_{0};
  const RestoreBytes& CurrentRestore() const { return restore_[currentRestore_.load()]; }
  int resumeCount_ = 0;
  // Set while the terminal is in full-screen mode, and cleared only once it
  // has been given back, so that a signal in the middle of a restore still
  // gives it back.
  std::atomic<bool> needsRestore_{false};

  static constexpr std::size_t kCrashSignalCount = 5;
  static constexpr std::size_t kResizeSlot = kCrashSignalCount;
  static constexpr std::size_t kContinueSlot = kResizeSlot + 1;
  static constexpr std::size_t kStopSlot = kContinueSlot + 1;
  struct sigaction oldActions_[kStopSlot + 1] = {};
  bool stopHandled_ = false;
};

}  // namespace selfdoc
