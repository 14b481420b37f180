#pragma once
// The screens the terminal probe draws, written straight into a ScreenGrid so
// that the tests can draw the same grid and compare it with the terminal.

#include <string>
#include <string_view>

#include "platform/key_source.h"
#include "platform/screen_grid.h"

namespace selfdoc::probe {

// Where the probe's pieces stand.
inline constexpr int kGlyphTop = 3;     // 8 rows of 32 glyphs, bytes 0..255
inline constexpr int kGlyphLeft = 3;
inline constexpr int kColourTop = 3;    // 16 rows (backgrounds) of 16 pairs (foregrounds)
inline constexpr int kColourLeft = 40;  // two cells per pair: fg and bg as hex digits
inline constexpr int kLogTop = 14;      // the reported keys, newest last
inline constexpr int kLogRows = 10;
inline constexpr int kLogLeft = 3;

// Boxes of every style, all 256 glyphs, the 16 x 16 colour pairs (shown with
// blinking off), an empty key log and a status line on the last row.
void DrawKnownScreen(ScreenGrid& grid);

// A screen of text lines for measuring output: a title row, numbered lines in
// rows 2.., a status row at the bottom.
void DrawTextScreen(ScreenGrid& grid);

// The benchmark's steps on the text screen.
void ChangeOneCell(ScreenGrid& grid, int step);
// Rows top..bottom move up one row; the bottom row gets a new 70-character line.
void ScrollTextRows(ScreenGrid& grid, int top, int bottom, int step);

// How the probe reports a key: "key 3B ext", "key 71", "break", "resize 30".
std::string DescribeEvent(const KeyEvent& event, int rows);

// Adds a line to the key log (scrolling it when full).
void AddLogLine(ScreenGrid& grid, std::string_view line);

void WriteText(ScreenGrid& grid, int x, int y, TextAttr attr, std::string_view text);

}  // namespace selfdoc::probe
