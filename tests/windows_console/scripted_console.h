/*
 * Keeps a console's whole state in plain public members and answers the ConsoleApi calls from
 * them, so code written for a real console runs against memory. A test sets up the members, lets a
 * session or display work through the interface, and then compares them. All calls share one cell
 * array, laid out row by row, whose width is info.width. Copying the object takes a snapshot of
 * everything.
 */
#pragma once
// A console in memory for the Windows backend's tests: a screen buffer of
// cells with a window, a cursor, modes and a title, and a record of the
// block writes made to it.

#include <string>
#include <vector>

#include "platform/windows/console_api.h"

namespace selfdoc::testing {

class ScriptedConsole final : public ConsoleApi {
 public:
  ScriptedConsole(int width, int height, ConsoleRect window) {
    info.width = width;
    info.height = height;
    info.window = window;
    cells.assign(static_cast<std::size_t>(width * height), ConsoleCell{});
  }

  // Nothing is checked here: an x past the right edge lands in the next row, and a y outside the
  // buffer is undefined behaviour. Whoever changes info.width must lay out cells anew.
  ConsoleCell& At(int x, int y) { return cells[static_cast<std::size_t>(y * info.width + x)]; }
  // Row y's characters from x, count of them, as UTF-16.
  std::u16string Text(int x, int y, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text.push_back(At(x + i, y).ch);
    return text;
  }
  // Plays the part of another program's output: it goes straight to the cells and leaves no entry
  // in writes.
  void Put(int x, int y, std::u16string_view text, std::uint16_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) At(x + static_cast<int>(i), y) = ConsoleCell{text[i], attr};
  }

  bool BufferInfo(ConsoleBufferInfo& out) override {
    if (!isConsole) return false;
    out = info;
    return true;
  }
  bool ReadCells(const ConsoleRect& area, std::vector<ConsoleCell>& out) override {
    out.clear();
    // Both edges of a rectangle are inside it, so {0, 0, 119, 29} is 120 by 30 cells, delivered
    // row by row.
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) out.push_back(At(x, y));
    }
    return true;
  }
  // Takes the cells in the order ReadCells gives them, and in must hold enough for the whole area.
  // The area is noted first, so the order of writes is the order of the calls.
  bool WriteCells(const ConsoleRect& area, const std::vector<ConsoleCell>& in) override {
    writes.push_back(area);
    std::size_t i = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) At(x, y) = in[i++];
    }
    return true;
  }
  bool SetCursorPosition(int x, int y) override {
    info.cursorX = x;
    info.cursorY = y;
    return true;
  }
  bool CursorInfo(ConsoleCursorInfo& out) override {
    out = cursor;
    return true;
  }
  bool SetCursorInfo(const ConsoleCursorInfo& in) override {
    cursor = in;
    return true;
  }
  bool SetTextAttribute(std::uint16_t attr) override {
    info.attr = attr;
    return true;
  }
  bool SetWindow(const ConsoleRect& window) override {
    info.window = window;
    return true;
  }
  bool InputMode(std::uint32_t& mode) override {
    mode = inputMode;
    return isConsole;
  }
  bool SetInputMode(std::uint32_t mode) override {
    inputMode = mode;
    return true;
  }
  bool OutputMode(std::uint32_t& mode) override {
    mode = outputMode;
    return isConsole;
  }
  bool SetOutputMode(std::uint32_t mode) override {
    outputMode = mode;
    return true;
  }
  std::u16string Title() override { return title; }
  bool SetTitle(const std::u16string& in) override {
    title = in;
    return true;
  }
  bool WriteText(const std::u16string& text) override {
    written += text;
    return true;
  }

  // Turned off, it makes BufferInfo, InputMode and OutputMode fail; the other calls go on working.
  bool isConsole = true;
  ConsoleBufferInfo info;
  std::vector<ConsoleCell> cells;
  ConsoleCursorInfo cursor{25, true};
  std::uint32_t inputMode = 0x01F7;  // processed, line, echo, insert, QuickEdit...
  std::uint32_t outputMode = 0x0003;
  std::u16string title = u"Command Prompt";
  std::u16string written;
  std::vector<ConsoleRect> writes;
};

}  // namespace selfdoc::testing
