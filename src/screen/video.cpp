#include "screen/video.h"

#include <algorithm>
#include <array>

namespace selfdoc {

namespace {

// Border characters of a box style: top-left, top-right, bottom-left,
// bottom-right, horizontal, vertical.
struct BoxChars {
  char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

BoxChars BoxCharsOf(std::uint16_t style) {
  static constexpr std::array<BoxChars, 5> kStyles = {{
      {' ', ' ', ' ', ' ', ' ', ' '},
      {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'},
      {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'},
      {'\xD6', '\xB7', '\xD3', '\xBD', '\xC4', '\xBA'},
      {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3'},
  }};
  if (style < kStyles.size()) return kStyles[style];
  // Any other style draws the whole border in the character of its low byte.
  const char c = static_cast<char>(style & 0xFF);
  return {c, c, c, c, c, c};
}

std::string_view CutTo80(std::string_view s) { return s.substr(0, std::min<std::size_t>(s.size(), 80)); }

}  // namespace

std::string RepeatChar(int count, char ch) {
  // The count is a byte: a negative width arrives as a large count.
  const auto n = static_cast<std::uint8_t>(count);
  if (n == 0) return {};
  if (n > 80) return std::string(1, ch);
  return std::string(n, ch);
}

Video::Video(ScreenGrid& grid, Display& display, VideoAdapter& adapter)
    : grid_(grid), display_(display), adapter_(adapter) {}

void Video::InitVideo() {
  if (GetVideoMode() == kMonochromeMode) {
    monochromeBuffer_ = true;
  } else {
    monochromeBuffer_ = false;
  }
}

std::uint8_t Video::GetVideoMode() const { return adapter_.Mode(); }
void Video::SetVideoMode(std::uint8_t mode) { adapter_.SetMode(mode); }
bool Video::HasEgaOrVga() const { return adapter_.EgaOrVga(); }
AdapterKind Video::DetectAdapter() const { return adapter_.Kind(); }

bool Video::IsColourDisplay() const {
  switch (DetectAdapter()) {
    case AdapterKind::kMda:
    case AdapterKind::kMcgaMono:
    case AdapterKind::kEgaMono:
    case AdapterKind::kVgaMono:
      return false;
    default:
      break;
  }
  return GetVideoMode() != 2;
}

// Runs go cell after cell through the grid, so one that passes column 80 goes
// on at column 1 of the next row; cells outside the grid are dropped.
void Video::PutString(int x, int y, TextAttr attr, std::string_view s) {
  grid_.SetCellsAt(ScreenGrid::IndexOf(x, y), s.data(), s.size(), attr);
}

void Video::PutChars(int x, int y, std::string_view s) {
  const long start = ScreenGrid::IndexOf(x, y);
  for (std::size_t i = 0; i < s.size(); ++i) grid_.SetCharAt(start + static_cast<long>(i), static_cast<std::uint8_t>(s[i]));
}

void Video::PutAttrs(int x, int y, TextAttr attr, int count) {
  const long start = ScreenGrid::IndexOf(x, y);
  const int cells = static_cast<std::uint16_t>(count);  // a word
  for (int i = 0; i < cells; ++i) grid_.SetAttrAt(start + i, attr);
}

void Video::FillAttr(Rect rect, std::uint8_t fg, std::uint8_t bg) {
  const auto [x1, y1, x2, y2] = rect;
  const int width = static_cast<std::uint8_t>(x2 - x1 + 1);
  for (int y = y1; y <= y2; ++y) PutAttrs(x1, y, MakeAttr(fg, bg), width);
}

void Video::ClearRect(Rect rect, std::uint8_t fg, std::uint8_t bg) {
  const auto [x1, y1, x2, y2] = rect;
  const std::string blanks = RepeatChar(std::min(x2, 80) - x1 + 1, ' ');
  for (int y = y1; y <= y2; ++y) PutString(x1, y, MakeAttr(fg, bg), blanks);
  // Whole rows cleared end their wide strips, as a fill does.
  if (x1 <= 1 && x2 >= ScreenGrid::kColumns) {
    for (int y = y1; y <= y2; ++y) grid_.SetWideRow(y, false);
  }
}

void Video::DrawBox(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
  const auto [x1, y1, x2, y2] = rect;
  const BoxChars box = BoxCharsOf(style);
  const TextAttr attr = MakeAttr(fg, bg);
  const std::string horizontal = RepeatChar(x2 - x1 - 1, box.horizontal);
  // In this order, so that a box one row or one column thick ends as the
  // later cells say.
  PutString(x1, y1, attr, std::string_view(&box.topLeft, 1));
  PutString(x1 + 1, y1, attr, horizontal);
  PutString(x2, y1, attr, std::string_view(&box.topRight, 1));
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    PutString(x1, y, attr, std::string_view(&box.vertical, 1));
    PutString(x2, y, attr, std::string_view(&box.vertical, 1));
  }
  PutString(x1, y2, attr, std::string_view(&box.bottomLeft, 1));
  PutString(x1 + 1, y2, attr, horizontal);
  PutString(x2, y2, attr, std::string_view(&box.bottomRight, 1));
}

void Video::DrawFrame(Rect rect, std::uint8_t fg, std::uint8_t bg, std::uint16_t style) {
  const auto [x1, y1, x2, y2] = rect;
  ClearRect(rect, fg, bg);
  DrawBox({x1 + 1, y1, x2 - 1, y2}, fg, bg, style);
}

void Video::WriteColoured(int x, int y, std::uint8_t fg, std::uint8_t bg, std::string_view s) {
  PutString(x, y, MakeAttr(fg, bg), CutTo80(s));
}

void Video::WriteCentered(int left, int right, int y, std::uint8_t fg, std::uint8_t bg, std::string_view s) {
  s = CutTo80(s);
  const int width = right - left + 1;
  const int length = static_cast<int>(s.size());
  const int start = length >= width ? left : left + (width - length) / 2;
  // Not cut to the width: a long text runs past right.
  WriteColoured(start, y, fg, bg, s);
}

// Display types 2 (colour adapter register) and 3 (video BIOS) can switch
// blinking; type 1 cannot. Here both reach the display.
void Video::BlinkOff(std::uint8_t displayType) {
  if (displayType == 2 || displayType == 3) display_.SetBlink(false);
}

void Video::BlinkOn(std::uint8_t displayType) {
  if (displayType == 2 || displayType == 3) display_.SetBlink(true);
}

}  // namespace selfdoc
