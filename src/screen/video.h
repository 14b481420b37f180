#pragma once
// Direct drawing into the ScreenGrid, the display adapter and the blink switch.
// None of these moves the console cursor or reads the console's attribute.
// Coordinates are columns x (1..80) and rows y from 1.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/screen_grid.h"
#include "screen/video_adapter.h"

namespace selfdoc {

// bg * 16 + fg, kept to 8 bits; fg is not masked.
constexpr TextAttr MakeAttr(std::uint8_t fg, std::uint8_t bg) {
  return static_cast<TextAttr>((bg * 16) | fg);
}

// A rectangle of cells: columns x1..x2 and rows y1..y2, the edges included.
struct Rect {
  int x1 = 1;
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;
};

// count copies of ch; 0 gives "", above 80 gives one copy.
std::string RepeatChar(int count, char ch);
// The count comes first. The other order is refused, so that a call written
// in it does not compile into the wrong string.
std::string RepeatChar(char ch, int count) = delete;

class Video {
 public:
  Video(ScreenGrid& grid, Display& display, VideoAdapter& adapter);

  void InitVideo();
  std::uint8_t GetVideoMode() const;
  void SetVideoMode(std::uint8_t mode);
  bool HasEgaOrVga() const;
  AdapterKind DetectAdapter() const;
  bool IsColourDisplay() const;
  bool MonochromeBuffer() const { return monochromeBuffer_; }

  void PutString(int x, int y, TextAttr attr, std::string_view s);
  // PutString of one character, for loops that draw cell by cell.
  void PutChar(int x, int y, TextAttr attr, char ch) {
    grid_.SetCellAt(ScreenGrid::IndexOf(x, y), ScreenCell{static_cast<std::uint8_t>(ch), attr});
  }
  // UTF-8 text by cells from column x to lastColumn at most, never cutting
  // a character (ScreenGrid::PutText); gives the column after it.
  int PutText(int x, int y, TextAttr attr, std::string_view text, int lastColumn = ScreenGrid::kColumns) {
    return grid_.PutText(x, y, attr, text, lastColumn);
  }
  void PutChars(int x, int y, std::string_view s);
  void PutAttrs(int x, int y, TextAttr attr, int count);
  void FillAttr(Rect rect, std::uint8_t fg, std::uint8_t bg);
  void ClearRect(Rect rect, std::uint8_t fg, std::uint8_t bg);
  void DrawBox(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style);
  void DrawFrame(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style);
  void WriteColoured(int x, int y, std::uint8_t fg, std::uint8_t bg, std::string_view s);
  void WriteCentered(int left, int right, int y, std::uint8_t fg, std::uint8_t bg, std::string_view s);
  void BlinkOff(std::uint8_t displayType);
  void BlinkOn(std::uint8_t displayType);

  ScreenGrid& grid() { return grid_; }
  const ScreenGrid& grid() const { return grid_; }
  Display& display() { return display_; }

 private:
  ScreenGrid& grid_;
  Display& display_;
  VideoAdapter& adapter_;
  bool monochromeBuffer_ = false;
};

}  // namespace selfdoc
