#pragma once
// The viewer's state: one instance per viewer, owned by the Viewer object and
// changed by it alone. All lines are 1-based line numbers; windowTop is the
// count of lines above the text window (firstLine - 1).

#include <cstdint>
#include <string>

#include "platform/bounded_string.h"
#include "platform/screen_grid.h"
#include "viewer/run_settings.h"

namespace selfdoc {

// The most columns the keys can hide at the left (Tab from 185) while every
// line in the window ends by column kMaxColumnOffset plus the window's width:
// the column offset moves right by 1 or 8 only while it is at most its limit
// - 8 (Viewer::ColumnOffsetLimit). Longer lines raise the limit to what shows
// their last column at the window's right edge.
inline constexpr int kMaxColumnOffset = 193;
// No line is wider than this many columns (64 KiB of stored text, every byte
// a tab): the column offset stays within 0..kMaxLineColumns.
inline constexpr int kMaxLineColumns = 1 << 20;

struct ViewerState {
  int screenRows = 25;
  int lineCount = 0;
  int firstLine = 1;
  int windowTop = 0;
  int columnOffset = 0;  // 0..kMaxLineColumns

  bool markActive = false;
  bool markFollows = false;
  int markAnchor = 0;
  int markFirst = 0;
  int markLast = 0;

  int bookmarkLine = 0;  // 0: no bookmark
  int bookmarkTop = 0;
  int bookmarkColumn = 0;

  int currentSection = 0;  // 0 before any lookup

  std::uint8_t displayType = 1;  // 1 monochrome, 2 colour without EGA/VGA, 3 EGA or VGA
  bool cgaDisplay = false;

  TextAttr textAttr = 0x07;
  TextAttr emphasisAttr1 = 0x0E;  // control byte 6
  TextAttr emphasisAttr2 = 0x0A;  // control byte 16
  TextAttr emphasisAttr3 = 0x0F;  // control byte 3
  TextAttr statusAttr = 0x70;
  TextAttr messageAttr = 0x1F;
  TextAttr markAttr = 0x70;
  TextAttr savedTextAttr = 0x07;

  BoundedString<80> marginBlanks;
  bool helpFileFound = false;
  std::string helpFilePath;  // the full path, as long as the host allows

  RunSettings settings;  // from the document, changed for this run only
};

}  // namespace selfdoc
