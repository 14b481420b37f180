#pragma once
// The screen services as one object: the grid, the console on it, the drawing
// operations, the window stack and the keyboard. The frame makes one.

#include "platform/console.h"
#include "platform/services.h"
#include "screen/keyboard.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace selfdoc {

struct Screen {
  explicit Screen(Services& services)
      : grid(services.display.RowCount()),
        console(grid, services.display),
        video(grid, services.display),
        windows(video, console),
        keyboard(services.keys, console, video, windows, services.process, services.shell) {}

  ScreenGrid grid;
  Console console;
  Video video;
  Windows windows;
  Keyboard keyboard;
};

}  // namespace selfdoc
