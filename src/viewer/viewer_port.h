#pragma once
// What the commands above the viewer (find, output, the menus and help
// screens, programs) reach of the screen and the host, through the viewer:
// what they draw, what they ask of the reader, and the few host services
// their jobs stand on. The viewer keeps the screen, its console and keyboard,
// and the services bundle to itself; the window moves, the mark and the
// run's settings change only through the viewer's own operations.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/program_services.h"
#include "platform/screen_grid.h"
#include "platform/services.h"
#include "screen/keyboard.h"
#include "screen/resize_redraw.h"
#include "screen/screen.h"
#include "screen/video.h"

namespace selfdoc {

class ViewerPort {
 public:
  ViewerPort(Services& services, Screen& screen) : services_(services), screen_(screen) {}
  ViewerPort(const ViewerPort&) = delete;
  ViewerPort& operator=(const ViewerPort&) = delete;

  // What they draw: cells of the screen (columns x 1..80, rows y from 1),
  // pop-up windows that give back what lay beneath, the cursor, the
  // console's attribute and, once the screen is given back, a line for the
  // shell.
  void PutString(int x, int y, TextAttr attr, std::string_view text) { screen_.video.PutString(x, y, attr, text); }
  void PutAttrs(int x, int y, TextAttr attr, int count) { screen_.video.PutAttrs(x, y, attr, count); }
  // UTF-8 text by cells, never past column 80 nor inside a character.
  void PutText(int x, int y, TextAttr attr, std::string_view text) { screen_.video.PutText(x, y, attr, text); }
  // The text window's width as last drawn: 80, or more in the wide window.
  int TextWindowColumns() const { return screen_.grid.wideColumns(); }
  // The attribute of the text window's cell x of row y: on the grid up to
  // column 80, in the row's wide strip past it.
  void PutWindowAttr(int x, int y, TextAttr attr) {
    if (x <= ScreenGrid::kColumns) {
      screen_.video.PutAttrs(x, y, attr, 1);
    } else {
      screen_.grid.SetWideCell(x, y, ScreenCell{screen_.grid.WideCell(x, y).ch, attr});
    }
  }
  // The spans of the screen that lead to outside addresses (hyperlinks on
  // a terminal that takes them), all at once.
  void SetHyperlinks(std::vector<GridHyperlink> links) { screen_.grid.SetHyperlinks(std::move(links)); }
  void WriteCentered(int left, int right, int y, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
    screen_.video.WriteCentered(left, right, y, fg, bg, text);
  }
  void DrawBox(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
    screen_.video.DrawBox(rect, fg, bg, style);
  }
  void FillRect(Rect rect, std::uint8_t fg, std::uint8_t bg, char ch) { screen_.windows.FillRect(rect, fg, bg, ch); }
  void OpenWindow(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
    screen_.windows.OpenWindow(rect, fg, bg, style);
  }
  void CloseWindow() { screen_.windows.CloseWindow(); }
  void ShowCursor() { screen_.windows.ShowCursor(); }
  void HideCursor() { screen_.windows.HideCursor(); }
  void PlaceCursor(int x, int y) { screen_.console.PlaceCursor(x, y); }
  void SetAttr(TextAttr attr) { screen_.console.SetAttr(attr); }
  void BlinkOff(std::uint8_t displayType) { screen_.video.BlinkOff(displayType); }
  void WriteLine(std::string_view text) { screen_.console.WriteLine(text); }
  void Bell() { screen_.console.WriteChar('\a'); }
  // The screen on the terminal now, for what stands while the program works
  // or waits without reading keys.
  void Present() { screen_.console.Present(); }

  // What they ask of the reader.
  KeyCode GetKey() { return screen_.keyboard.GetKey(); }
  Keyboard::KeyOrMouse GetKeyOrMouse() { return screen_.keyboard.GetKeyOrMouse(); }
  std::optional<KeyCode> PollKey() { return screen_.keyboard.PollKey(); }
  // The screen takes the terminal's size as it is now (after a program ran).
  void FollowDisplaySize() { screen_.keyboard.FollowDisplaySize(); }
  // While the guard lives, a resize redraws what is open (RedrawOnResize).
  [[nodiscard]] RedrawOnResize RedrawWhileOpen(RedrawOnResize::Redraw redraw) {
    return RedrawOnResize(screen_.keyboard, std::move(redraw));
  }

  // The host services the jobs stand on.
  Clock& clock() { return services_.clock; }
  FileSystem& files() { return services_.files; }
  const Environment& environment() const { return services_.environment; }
  Printer& printer() { return services_.printer; }
  ProgramServices& programs() { return services_.programs; }

 private:
  Services& services_;
  Screen& screen_;
};

}  // namespace selfdoc
