#pragma once
// The screen services on the scripted backend, started as the program starts
// them: video, then windows, then keyboard.

#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"

namespace selfdoc {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // Starts (again) from what the display reports now.
  void Start() {
    screen.video.InitVideo();
    screen.windows.InitWindows();
    screen.keyboard.InitKeyboard();
  }

  ScreenGrid& grid() { return screen.grid; }

  ScriptedServices scripted;
  Screen screen{scripted.services(), scripted.adapter};
};

}  // namespace selfdoc
