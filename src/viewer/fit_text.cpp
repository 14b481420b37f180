/*
 * Cuts or pads strings to a field's width, counted in bytes unless the encoding is UTF-8, when the
 * text_cells functions count screen cells instead. The word-fitting pair shortens at a blank and
 * adds dots but never pads; the width-fitting one cuts hard and pads with blanks. Results that are
 * cuts are byte lengths, so callers can pass them straight to substr.
 */
#include "viewer/fit_text.h"

#include <algorithm>

#include "platform/unicode/text_cells.h"

namespace selfdoc {

std::string FitAtWord(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  // No room for the dots plus a character of text, so the cut is bare.
  if (width <= kCutMark.size()) return std::string(text.substr(0, width));
  const std::size_t room = width - kCutMark.size();
  // The last blank at or before room: the words before it stand whole.
  std::size_t cut = text.substr(0, room + 1).find_last_of(' ');
  if (cut != std::string_view::npos) {
    while (cut > 0 && text[cut - 1] == ' ') --cut;
  }
  // No blank, or only leading ones: cut at room, or nothing but the dots would remain. Otherwise
  // "Hello big world" at width 12 has room 9, finds the blank at index 9 and gives "Hello big...".
  if (cut == std::string_view::npos || cut == 0) cut = room;
  std::string fitted(text.substr(0, cut));
  fitted += kCutMark;
  return fitted;
}

std::string FitAtWord(std::string_view text, std::size_t width, TextEncoding encoding) {
  if (encoding != TextEncoding::kUtf8) return FitAtWord(text, width);
  // Capped so that a huge width still fits an int.
  const int cells = static_cast<int>(std::min<std::size_t>(width, 1 << 20));
  if (TextWidth(text) <= cells) return std::string(text);
  if (width <= kCutMark.size()) return std::string(text.substr(0, CutToCells(text, cells)));
  const int room = cells - static_cast<int>(kCutMark.size());
  // As above, counted in cells: a blank in the cell after room still leaves
  // the words before it room.
  std::size_t cut = text.substr(0, CutToCells(text, room + 1)).find_last_of(' ');
  if (cut != std::string_view::npos) {
    while (cut > 0 && text[cut - 1] == ' ') --cut;
  }
  if (cut == std::string_view::npos || cut == 0) cut = CutToCells(text, room);
  std::string fitted(text.substr(0, cut));
  fitted += kCutMark;
  return fitted;
}

int ShownWidth(std::string_view text, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? TextWidth(text) : static_cast<int>(text.size());
}

std::size_t CutToWidth(std::string_view text, int cells, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return CutToCells(text, std::max(cells, 0));
  // A negative width must become 0 before the cast, or it would wrap to a huge size.
  return std::min(text.size(), static_cast<std::size_t>(std::max(cells, 0)));
}

std::string FitToWidth(std::string_view text, int width, TextEncoding encoding) {
  const CellCut cut = encoding == TextEncoding::kUtf8
                          ? CutToCellsMeasured(text, std::max(width, 0))
                          : CellCut{CutToWidth(text, width, encoding), static_cast<int>(CutToWidth(text, width, encoding))};
  std::string fitted(text.substr(0, cut.bytes));
  // Padding counts cells, not bytes: a two-cell character that would straddle the edge is left out
  // and a blank fills its place.
  fitted.append(static_cast<std::size_t>(std::max(0, width - cut.cells)), ' ');
  return fitted;
}

}  // namespace selfdoc
