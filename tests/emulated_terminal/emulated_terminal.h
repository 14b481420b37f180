#pragma once
// A terminal emulator (libvterm) that the display's bytes are fed into, read
// back cell by cell: what a person would see on an xterm-like terminal.

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc::testing {

struct EmulatedCell {
  char32_t ch = U' ';  // a blank for an empty cell
  std::u32string chars;  // every code point the cell holds (a base and what joined it); empty when blank
  int width = 1;         // 2 for a wide character's first cell
  int fg = -1;         // palette number or kDirectColour | RGB, -1 for the terminal's own
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);

  // x and y from 1.
  EmulatedCell Cell(int x, int y) const;
  int cursorX() const;
  int cursorY() const;
  bool cursorVisible() const { return cursorVisible_; }
  bool alternateScreen() const { return alternateScreen_; }

 private:
  static int OnProperty(VTermProp property, VTermValue* value, void* self);

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
};

}  // namespace selfdoc::testing
