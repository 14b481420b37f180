#pragma once
// While a menu, pop-up, full screen or status-row choice is open, a change of
// the terminal's row count redraws it: the keyboard's resize call first lets the
// handler that was in place redraw what lies beneath (the viewer, which also
// takes on the new row count), then redraws what is open. The handler in
// place before is put back when the guard goes.

#include <functional>

#include "screen/keyboard.h"

namespace selfdoc {

class RedrawOnResize {
 public:
  // redraw gets the redraw of what lies beneath and calls it where it fits
  // (a pop-up closes its window first).
  using Redraw = std::function<void(const std::function<void()>& beneath)>;

  RedrawOnResize(Keyboard& keyboard, Redraw redraw);
  ~RedrawOnResize();
  RedrawOnResize(const RedrawOnResize&) = delete;
  RedrawOnResize& operator=(const RedrawOnResize&) = delete;

 private:
  Keyboard& keyboard_;
  std::function<void()> previous_;
  std::function<void()> beneath_;
};

}  // namespace selfdoc
