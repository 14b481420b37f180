/*
 * Draws the probe's screens as character and attribute cells in a ScreenGrid, the only state kept
 * between calls. Every write ends in Put, which clips to the grid. DrawKnownScreen lays out the
 * glyph, colour and log boxes, and AddLogLine then fills the log; DrawTextScreen lays the ground
 * that ChangeOneCell and ScrollTextRows alter. Cells depend only on the arguments and the grid, so
 * repeating the same calls on an equal grid gives an equal screen.
 */
#include "probe_screen.h"

#include <cstdio>

namespace selfdoc::probe {
namespace {

// Corners and lines of box styles 1..4: top-left, top-right, bottom-left,
// bottom-right, horizontal, vertical.
constexpr std::uint8_t kBoxes[4][6] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
};

void Put(ScreenGrid& grid, int x, int y, std::uint8_t ch, TextAttr attr) {
  if (grid.Contains(x, y)) grid.SetCellAt(ScreenGrid::IndexOf(x, y), {ch, attr});
}

// Draws the frame alone and leaves the inside as it was. style must be 1..4, as it indexes kBoxes
// unchecked.
void Box(ScreenGrid& grid, int x1, int y1, int x2, int y2, int style, TextAttr attr) {
  const std::uint8_t* b = kBoxes[style - 1];
  for (int x = x1 + 1; x < x2; ++x) {
    Put(grid, x, y1, b[4], attr);
    Put(grid, x, y2, b[4], attr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put(grid, x1, y, b[5], attr);
    Put(grid, x2, y, b[5], attr);
  }
  Put(grid, x1, y1, b[0], attr);
  Put(grid, x2, y1, b[1], attr);
  Put(grid, x1, y2, b[2], attr);
  Put(grid, x2, y2, b[3], attr);
}

void Fill(ScreenGrid& grid, int y, TextAttr attr) {
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) Put(grid, x, y, ' ', attr);
}

char Hex(int digit) { return "0123456789ABCDEF"[digit & 15]; }

// With numbers of up to four digits the length is 69 plus the digits: 70 characters for 1, 73 for
// 1000.
std::string TextLine(int number) {
  char text[96];
  std::snprintf(text, sizeof text, "%4d  The quick brown fox jumps over the lazy dog; line %d of the text.", number,
                number);
  return text;
}

}  // namespace

void WriteText(ScreenGrid& grid, int x, int y, TextAttr attr, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Put(grid, x + static_cast<int>(i), y, static_cast<std::uint8_t>(text[i]), attr);
  }
}

void DrawKnownScreen(ScreenGrid& grid) {
  for (int y = 1; y <= grid.rows(); ++y) Fill(grid, y, 0x07);
  Fill(grid, 1, 0x70);
  WriteText(grid, 2, 1, 0x70, "selfdoc terminal probe");
  Box(grid, 1, 2, 36, 11, 2, 0x1F);
  // Box leaves its inside in the ground colour, so the blue is filled in here.
  for (int y = 3; y <= 10; ++y) {
    for (int x = 2; x <= 35; ++x) Put(grid, x, y, ' ', 0x1F);
  }
  // Byte 65 lands in column 3 + 1, row 3 + 2.
  for (int byte = 0; byte < 256; ++byte) {
    Put(grid, kGlyphLeft + byte % 32, kGlyphTop + byte / 32, static_cast<std::uint8_t>(byte), 0x1F);
  }
  Box(grid, 39, 2, 72, 19, 1, 0x07);
  for (int bg = 0; bg < 16; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      // Background 1 with foreground 15 gives 0x1F, shown as "F1" in columns 70 and 71 of row 4.
      const auto attr = static_cast<TextAttr>(bg * 16 + fg);
      Put(grid, kColourLeft + 2 * fg, kColourTop + bg, static_cast<std::uint8_t>(Hex(fg)), attr);
      Put(grid, kColourLeft + 2 * fg + 1, kColourTop + bg, static_cast<std::uint8_t>(Hex(bg)), attr);
    }
  }
  Box(grid, 1, 13, 36, kLogTop + kLogRows, 3, 0x0E);
  Box(grid, 39, 20, 72, 24, 4, 0x0B);
  WriteText(grid, 41, 22, 0x0B, "blink off, keys below");
  Fill(grid, grid.rows(), 0x30);
  WriteText(grid, 2, grid.rows(), 0x30, "Press keys to see their codes; q ends.");
}

void DrawTextScreen(ScreenGrid& grid) {
  Fill(grid, 1, 0x70);
  WriteText(grid, 2, 1, 0x70, "Text screen");
  for (int y = 2; y < grid.rows(); ++y) {
    Fill(grid, y, 0x1F);
    WriteText(grid, 1, y, 0x1F, TextLine(y - 1));
  }
  Fill(grid, grid.rows(), 0x70);
  WriteText(grid, 2, grid.rows(), 0x70, "1 changes a cell, 2 scrolls, q ends");
}

// The letter cycles with step, 0 and 26 both giving A, so consecutive steps always change the
// cell.
void ChangeOneCell(ScreenGrid& grid, int step) {
  Put(grid, 40, 12, static_cast<std::uint8_t>('A' + step % 26), 0x1E);
}

void ScrollTextRows(ScreenGrid& grid, int top, int bottom, int step) {
  // Goes downwards, so that each row is read before it is overwritten.
  for (int y = top; y < bottom; ++y) {
    for (int x = 1; x <= ScreenGrid::kColumns; ++x) Put(grid, x, y, grid.Cell(x, y + 1).ch, grid.Cell(x, y + 1).attr);
  }
  Fill(grid, bottom, 0x1F);
  std::string line = TextLine(1000 + step);
  // Step 0 makes 73 characters, cut here to 70.
  line.resize(70, '.');
  WriteText(grid, 1, bottom, 0x1F, line);
}

std::string DescribeEvent(const KeyEvent& event, int rows) {
  switch (event.kind) {
    case KeyEvent::Kind::kBreak:
      return "break";
    case KeyEvent::Kind::kResize:
      return "resize " + std::to_string(rows);
    case KeyEvent::Kind::kMouse:
      return "mouse " + std::to_string(static_cast<int>(event.mouse.action)) + " " +
             std::to_string(event.mouse.column) + "," + std::to_string(event.mouse.row);
    case KeyEvent::Kind::kKey:
      break;
  }
  char text[24];
  std::snprintf(text, sizeof text, "key %02X%s", event.key.code, event.key.extended ? " ext" : "");
  return text;
}

// Scrolls on every call, full or not: a line enters at the bottom row and the top row is lost.
void AddLogLine(ScreenGrid& grid, std::string_view line) {
  const int width = 32;
  for (int y = kLogTop; y < kLogTop + kLogRows - 1; ++y) {
    for (int x = kLogLeft; x < kLogLeft + width; ++x) Put(grid, x, y, grid.Cell(x, y + 1).ch, 0x0E);
  }
  const int last = kLogTop + kLogRows - 1;
  // Blanked first, or a shorter line would leave the previous one's tail.
  for (int x = kLogLeft; x < kLogLeft + width; ++x) Put(grid, x, last, ' ', 0x0E);
  WriteText(grid, kLogLeft, last, 0x0E, line.substr(0, width));
}

}  // namespace selfdoc::probe
