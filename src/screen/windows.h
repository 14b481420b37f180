#pragma once
// Pop-up windows that give back what lay beneath them, rectangle save and
// restore, and the cursor (position and shape).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "screen/video.h"

namespace selfdoc {

struct WindowRecord {
  std::vector<ScreenCell> buffer;
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint8_t cursorColumn = 1, cursorRow = 1;
  std::uint8_t cursorStartLine = 0, cursorEndLine = 0;
};

class Windows {
 public:
  static constexpr int kMaxWindows = 10;

  Windows(Video& video, Console& console);

  void InitWindows();
  void SaveRect(Rect rect, std::vector<ScreenCell>& buffer) const;
  void RestoreRect(Rect rect, const std::vector<ScreenCell>& buffer);
  void FillRect(Rect rect, std::uint8_t fg, std::uint8_t bg, char ch);
  void GetCursorState(int& x, int& y, std::uint8_t& start, std::uint8_t& end) const;
  void PlaceCursor(int x, int y);
  void SetCursorShape(std::uint8_t start, std::uint8_t end);
  void ShowCursor();
  void HideCursor();
  // An eleventh window is refused: nothing is drawn, and the matching
  // CloseWindow does nothing.
  void OpenWindow(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style);
  void CloseWindow();

  int WindowCount() const { return count_; }
  std::uint8_t CursorStartLine() const { return cursorStartLine_; }

 private:
  Video& video_;
  Console& console_;
  std::uint8_t cursorStartLine_ = 6;
  int count_ = 0;
  int refused_ = 0;  // opens refused while the stack was full, closed first
  std::array<WindowRecord, kMaxWindows> stack_{};
};

}  // namespace selfdoc
