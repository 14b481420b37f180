/*
 * Carries out the console interface with Win32 calls, converting between the program's own
 * structures and those of Windows. Cell blocks travel in bands of rows, through a temporary
 * CHAR_INFO buffer, because one call can move only so much. Output calls use the output handle and
 * the input mode uses the input handle; the object holds no other state. Failures come back as
 * false, except that Title gives an empty string and Win32ConsoleFacts keeps its defaults.
 */
#include "platform/windows/win32_console_api.h"

#include <algorithm>

namespace selfdoc {

namespace {

// The console moves at most about 64 KB in one call: blocks go in bands of
// rows below that.
constexpr int kCellsPerCall = 8000;

// Both kinds of rectangle have inclusive edges, so none is shifted; coordinates must fit in a
// SHORT.
SMALL_RECT SmallRect(const ConsoleRect& r) {
  return SMALL_RECT{static_cast<SHORT>(r.left), static_cast<SHORT>(r.top), static_cast<SHORT>(r.right),
                    static_cast<SHORT>(r.bottom)};
}

// At 80 columns a band is 8000 / 80 = 100 rows. The inner max avoids dividing by zero, and the
// outer one keeps at least one row, without which the loops over bands would never advance.
int BandRows(int width) { return std::max(1, kCellsPerCall / std::max(1, width)); }

}  // namespace

bool Win32ConsoleApi::BufferInfo(ConsoleBufferInfo& info) {
  CONSOLE_SCREEN_BUFFER_INFO raw{};
  // On failure info is left untouched.
  if (!GetConsoleScreenBufferInfo(output_, &raw)) return false;
  info.width = raw.dwSize.X;
  info.height = raw.dwSize.Y;
  info.cursorX = raw.dwCursorPosition.X;
  info.cursorY = raw.dwCursorPosition.Y;
  info.attr = raw.wAttributes;
  info.window = ConsoleRect{raw.srWindow.Left, raw.srWindow.Top, raw.srWindow.Right, raw.srWindow.Bottom};
  return true;
}

// Cells come back row by row. A block 80 wide and 250 high is read as bands of 100, 100 and 50
// rows. If a later band fails, cells keeps the earlier bands and blanks for the rest, so use it
// only when the result is true.
bool Win32ConsoleApi::ReadCells(const ConsoleRect& area, std::vector<ConsoleCell>& cells) {
  const int width = area.width();
  cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(area.height()), ConsoleCell{});
  std::vector<CHAR_INFO> band;
  for (int top = area.top; top <= area.bottom; top += BandRows(width)) {
    const int bottom = std::min(area.bottom, top + BandRows(width) - 1);
    const int rows = bottom - top + 1;
    band.assign(static_cast<std::size_t>(width * rows), CHAR_INFO{});
    // The call writes the rectangle it really used back into region, so it is built afresh for
    // each band.
    SMALL_RECT region = SmallRect(ConsoleRect{area.left, top, area.right, bottom});
    if (!ReadConsoleOutputW(output_, band.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(rows)}, COORD{0, 0},
                            &region)) {
      return false;
    }
    for (int i = 0; i < width * rows; ++i) {
      const CHAR_INFO& c = band[static_cast<std::size_t>(i)];
      // The rows above the band shift the index: at width 80, cell 5 of a band starting 100 rows
      // down lands at 8005.
      cells[static_cast<std::size_t>((top - area.top) * width + i)] =
          ConsoleCell{static_cast<char16_t>(c.Char.UnicodeChar), c.Attributes};
    }
  }
  return true;
}

bool Win32ConsoleApi::WriteCells(const ConsoleRect& area, const std::vector<ConsoleCell>& cells) {
  const int width = area.width();
  // Too few cells are refused before anything is drawn; surplus ones are ignored.
  if (cells.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(area.height())) return false;
  std::vector<CHAR_INFO> band;
  for (int top = area.top; top <= area.bottom; top += BandRows(width)) {
    const int bottom = std::min(area.bottom, top + BandRows(width) - 1);
    const int rows = bottom - top + 1;
    // The buffer is reused without clearing, as both fields of every cell are set below.
    band.resize(static_cast<std::size_t>(width * rows));
    for (int i = 0; i < width * rows; ++i) {
      const ConsoleCell& c = cells[static_cast<std::size_t>((top - area.top) * width + i)];
      band[static_cast<std::size_t>(i)].Char.UnicodeChar = static_cast<WCHAR>(c.ch);
      band[static_cast<std::size_t>(i)].Attributes = c.attr;
    }
    SMALL_RECT region = SmallRect(ConsoleRect{area.left, top, area.right, bottom});
    if (!WriteConsoleOutputW(output_, band.data(), COORD{static_cast<SHORT>(width), static_cast<SHORT>(rows)},
                             COORD{0, 0}, &region)) {
      return false;
    }
  }
  return true;
}

bool Win32ConsoleApi::SetCursorPosition(int x, int y) {
  return SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)}) != 0;
}

bool Win32ConsoleApi::CursorInfo(ConsoleCursorInfo& info) {
  CONSOLE_CURSOR_INFO raw{};
  if (!GetConsoleCursorInfo(output_, &raw)) return false;
  info.size = static_cast<int>(raw.dwSize);
  info.visible = raw.bVisible != 0;
  return true;
}

bool Win32ConsoleApi::SetCursorInfo(const ConsoleCursorInfo& info) {
  // Windows rejects a cursor size outside 1 to 100 percent, so the size is clamped rather than
  // letting the call fail.
  const CONSOLE_CURSOR_INFO raw{static_cast<DWORD>(std::clamp(info.size, 1, 100)), info.visible ? TRUE : FALSE};
  return SetConsoleCursorInfo(output_, &raw) != 0;
}

bool Win32ConsoleApi::SetTextAttribute(std::uint16_t attr) { return SetConsoleTextAttribute(output_, attr) != 0; }

bool Win32ConsoleApi::SetWindow(const ConsoleRect& window) {
  const SMALL_RECT rect = SmallRect(window);
  // TRUE means the rectangle is in absolute buffer coordinates, not an offset from the present
  // window.
  return SetConsoleWindowInfo(output_, TRUE, &rect) != 0;
}

bool Win32ConsoleApi::InputMode(std::uint32_t& mode) {
  DWORD raw = 0;
  if (!GetConsoleMode(input_, &raw)) return false;
  mode = raw;
  return true;
}

bool Win32ConsoleApi::SetInputMode(std::uint32_t mode) { return SetConsoleMode(input_, mode) != 0; }

bool Win32ConsoleApi::OutputMode(std::uint32_t& mode) {
  DWORD raw = 0;
  if (!GetConsoleMode(output_, &raw)) return false;
  mode = raw;
  return true;
}

bool Win32ConsoleApi::SetOutputMode(std::uint32_t mode) { return SetConsoleMode(output_, mode) != 0; }

std::u16string Win32ConsoleApi::Title() {
  std::wstring title(1024, L'\0');
  const DWORD length = GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
  // A failure gives length 0 and so an empty title; the min keeps a reported length beyond the
  // buffer from padding the string.
  title.resize(std::min<std::size_t>(length, title.size()));
  return std::u16string(title.begin(), title.end());
}

bool Win32ConsoleApi::SetTitle(const std::u16string& title) {
  const std::wstring wide(title.begin(), title.end());
  return SetConsoleTitleW(wide.c_str()) != 0;
}

bool Win32ConsoleApi::WriteText(const std::u16string& text) {
  // wchar_t is 16 bits on Windows, so UTF-16 units are copied one for one and surrogate pairs stay
  // whole.
  const std::wstring wide(text.begin(), text.end());
  DWORD written = 0;
  return WriteConsoleW(output_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

ConsoleFacts Win32ConsoleFacts(HANDLE output, bool windowsTerminal) {
  ConsoleFacts facts;
  facts.windowsTerminal = windowsTerminal;
  if (const UINT codePage = GetConsoleOutputCP(); codePage != 0) facts.outputCodePage = codePage;
  CONSOLE_FONT_INFOEX font{};
  // The size must be set before the call, which otherwise fails.
  font.cbSize = sizeof font;
  if (GetCurrentConsoleFontEx(output, FALSE, &font)) facts.rasterFont = (font.FontFamily & TMPF_TRUETYPE) == 0;
  return facts;
}

}  // namespace selfdoc
