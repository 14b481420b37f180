#pragma once
// The console held for the viewer: everything the viewer changes is saved
// when it starts (the input and output modes, the shown window, the cursor's
// place and look, the text attribute and the title) and put back at every
// end, so that the reader's console is as it was, the shell's text included.
// Of the screen buffer only the rows the viewer draws over are kept, each
// before its first cells are written (WriteCells): a default buffer of 9001
// rows costs what its window does, not a million cells at every program run.
//
// Restore() is idempotent and may be called from the console's control
// handler thread (closing the window, logging off) while the viewer runs;
// Resume() takes the console again after a program ran, without saving
// anew: what is put back at the end stays what the reader had before.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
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
  // Writes cells over area, keeping first the rows of it not kept yet.
  bool WriteCells(const ConsoleRect& area, const std::vector<ConsoleCell>& cells);

  // The input mode the viewer reads keys in.
  static std::uint32_t ViewerInputMode(std::uint32_t shellMode, bool mouse);

 private:
  void Take();
  void KeepRows(int top, int bottom);
  void PutRowsBack();

  struct Saved {
    ConsoleBufferInfo info;
    // The rows drawn over, by their row in the buffer, each as wide as the
    // buffer was.
    std::map<int, std::vector<ConsoleCell>> rows;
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
  std::mutex rowsLock_;  // Restore may run on the control handler's thread
  bool resizeNoted_ = false;
  int resumeCount_ = 0;
};

}  // namespace selfdoc
