#pragma once
// The few console calls the Windows backend makes, in plain types, so that
// the drawing and the saving and restoring of the console can run on a
// scripted console as well as on the real one (win32_console_api.h).
// Coordinates are the screen buffer's, from 0; rectangles include both edges,
// as the console's own do.

#include <cstdint>
#include <string>
#include <vector>

namespace selfdoc {

struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attr = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

struct ConsoleRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  friend bool operator==(const ConsoleRect&, const ConsoleRect&) = default;
};

struct ConsoleBufferInfo {
  int width = 80;   // of the whole buffer, scrollback included
  int height = 25;
  int cursorX = 0;
  int cursorY = 0;
  std::uint16_t attr = 0x07;  // what text written to the console takes
  ConsoleRect window{0, 0, 79, 24};  // the part of the buffer shown
  friend bool operator==(const ConsoleBufferInfo&, const ConsoleBufferInfo&) = default;
};

struct ConsoleCursorInfo {
  int size = 25;  // percent of the cell, 1..100
  bool visible = true;
  friend bool operator==(const ConsoleCursorInfo&, const ConsoleCursorInfo&) = default;
};

class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;
  virtual bool BufferInfo(ConsoleBufferInfo& info) = 0;
  // The cells of area, row after row.
  virtual bool ReadCells(const ConsoleRect& area, std::vector<ConsoleCell>& cells) = 0;
  // One block write of area from cells, row after row.
  virtual bool WriteCells(const ConsoleRect& area, const std::vector<ConsoleCell>& cells) = 0;
  virtual bool SetCursorPosition(int x, int y) = 0;
  virtual bool CursorInfo(ConsoleCursorInfo& info) = 0;
  virtual bool SetCursorInfo(const ConsoleCursorInfo& info) = 0;
  virtual bool SetTextAttribute(std::uint16_t attr) = 0;
  // Moves the shown part of the buffer back to where it was.
  virtual bool SetWindow(const ConsoleRect& window) = 0;
  virtual bool InputMode(std::uint32_t& mode) = 0;
  virtual bool SetInputMode(std::uint32_t mode) = 0;
  virtual bool OutputMode(std::uint32_t& mode) = 0;
  virtual bool SetOutputMode(std::uint32_t mode) = 0;
  virtual std::u16string Title() = 0;
  virtual bool SetTitle(const std::u16string& title) = 0;
  // Text written at the cursor as a program's output would be (a BEL rings).
  virtual bool WriteText(const std::u16string& text) = 0;
};

// The console's input mode bits the backend sets, with the console's values.
namespace console_mode {
inline constexpr std::uint32_t kProcessedInput = 0x0001;
inline constexpr std::uint32_t kLineInput = 0x0002;
inline constexpr std::uint32_t kEchoInput = 0x0004;
inline constexpr std::uint32_t kWindowInput = 0x0008;
inline constexpr std::uint32_t kMouseInput = 0x0010;
inline constexpr std::uint32_t kQuickEdit = 0x0040;
inline constexpr std::uint32_t kExtendedFlags = 0x0080;
}  // namespace console_mode

}  // namespace selfdoc
