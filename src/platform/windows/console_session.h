#pragma once
// The console held for the viewer: everything the viewer changes is saved
// when it starts (the input and output modes, the whole screen buffer's
// cells, the shown window, the cursor's place and look, the text attribute
// and the title) and put back at every end, so that the reader's console is
// as it was, the shell's text included.
//
// Restore() is idempotent and may be called from the console's control
// handler thread (closing the window, logging off) while the viewer runs;
// Resume() takes the console again after a program ran, without saving
// anew: what is put back at the end stays what the reader had before.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/console_api.h"

namespace selfdoc {

class ConsoleSession {
 public:
  struct Options {
    // Mouse events instead of the console's own selection (QuickEdit).
    bool mouse = false;
    // The console's title while the viewer has it (the document's); empty:
    // the reader's stays.
    std::u16string title = {};
  };

  // Saves the console's state and takes it; throws std::runtime_error when
  // the handles are not a console.
  ConsoleSession(ConsoleApi& api, Options options);
  ~ConsoleSession() { Restore(); }
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  void Restore();
  void Resume();
  bool active() const { return active_.load(); }

  // The part of the buffer the viewer draws in: the shown window.
  const ConsoleRect& window() const { return window_; }
  int columns() const { return window_.width(); }
  int lines() const { return window_.height(); }
  // Reads the window again; true when its size changed.
  bool Measure();
  // A size change seen since the last call (a resize event, or a program
  // that ran and left the window another size).
  bool TakeResize();
  void NoteResize() { resizeNoted_ = true; }
  bool ResizePending() const { return resizeNoted_; }

  // Counts the Resumes, so that the display knows to paint every cell again.
  int resumeCount() const { return resumeCount_; }
  bool mouse() const { return options_.mouse; }
  // The attribute the shell's text had, for the lines written while a
  // program has the console.
  std::uint16_t shellAttribute() const { return saved_.info.attr; }
  ConsoleApi& api() { return api_; }

  // The input mode the viewer reads keys in.
  static std::uint32_t ViewerInputMode(std::uint32_t shellMode, bool mouse);

 private:
  void Take();

  struct Saved {
    ConsoleBufferInfo info;
    std::vector<ConsoleCell> cells;  // the whole buffer, row after row
    ConsoleCursorInfo cursor;
    std::uint32_t inputMode = 0;
    std::uint32_t outputMode = 0;
    std::u16string title = {};
  };

  ConsoleApi& api_;
  Options options_;
  Saved saved_;
  ConsoleRect window_;
  std::atomic<bool> active_{false};
  bool resizeNoted_ = false;
  int resumeCount_ = 0;
};

}  // namespace selfdoc
