#pragma once
// Key input and the line editor. GetKey shows the screen, then waits in the
// kernel for a key. The editor writes through the console, at its cursor and in
// its current attribute.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/process.h"
#include "platform/bounded_string.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace selfdoc {

// Scan codes of the extended keys the program names.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kAltC = 0x2E;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kShiftF1 = 0x54;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPgDn = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kCtrlPgUp = 0x84;
}  // namespace scan

class Keyboard {
 public:
  Keyboard(KeySource& keys, Console& console, Video& video, Windows& windows, Process& process);

  bool ExtendedKey = false;
  bool InsertMode = true;
  bool MonoDisplay = false;

  void InitKeyboard();
  // Shows the screen, waits for a key and gives its character or scan code.
  std::uint8_t GetKey();
  // A key is waiting (polled by long loops for Esc); never blocks.
  bool KeyWaiting();

  // Called inside GetKey when the display changed its row count, after the grid
  // has followed; the viewer redraws from here.
  void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
  const std::function<void()>& ResizeHandler() const { return resizeHandler_; }
  // Called on Ctrl-Break before "^C" is written and the program ends with 255;
  // gives the terminal back.
  void SetBreakHandler(std::function<void()> handler) { breakHandler_ = std::move(handler); }
  // Where "^C" goes on Ctrl-Break: standard output unless set (tests catch it).
  void SetStandardOutput(std::function<void(std::string_view)> write) { standardOutput_ = std::move(write); }

  TextAttr FieldAttr() const { return MonoDisplay ? 0x70 : 0x1F; }
  static bool IsEditable(std::uint8_t c) { return c >= 32 && c <= 125; }
  static LineText UpperCase(std::string_view s);
  static std::uint8_t UpperCaseKey(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
  void SetEditCursor();
  void WriteAt(int x, int y, std::string_view s);
  LineText EditLine(int x, int y, int maxLen, std::string_view initial, std::uint8_t& exitKey);
  void PromptLine(int x, int y, int fieldLen, std::string_view prompt, LineText& text, std::uint8_t& exitKey);

 private:
  KeySource& keys_;
  Console& console_;
  Video& video_;
  Windows& windows_;
  Process& process_;
  std::function<void()> resizeHandler_;
  std::function<void()> breakHandler_;
  std::function<void(std::string_view)> standardOutput_;
};

}  // namespace selfdoc
