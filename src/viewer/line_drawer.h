#pragma once
// Draws one stored line straight from its bytes onto a screen row, element by
// element (nothing is assembled in memory first): the left margin, the part
// that a column offset hides, the edge marks, and the colour each control byte
// switches to. The colour the line has reached is the drawer's own, for the
// one line it draws.
//
// Lines are walked element by element (document/line_elements.h), which
// stops at each line's carriage return and never reads outside the volume.
//
// A text line of a UTF-8 document is drawn by cells instead
// (DrawUtf8): each run of one colour goes to the grid's PutText,
// the offset counts cells, and a wide character that either edge cuts shows
// as a blank beside the edge's mark.

#include <cstdint>
#include <string_view>

#include "document/line_decoder.h"
#include "document/line_elements.h"
#include "document/text_encoding.h"
#include "platform/screen_grid.h"
#include "screen/video.h"

namespace selfdoc {

// The colours of the text window: the text, the three emphases, the marked
// block.
struct LineColours {
  TextAttr text = 0x07;
  TextAttr emphasis1 = 0x0E;  // control byte 6
  TextAttr emphasis2 = 0x0A;  // control byte 16
  TextAttr emphasis3 = 0x0F;  // control byte 3
  TextAttr mark = 0x70;
};

// What a line is drawn with: the text lines start after the margin's blanks,
// the picture lines at the left edge.
struct LineSetting {
  LineColours colours;
  std::string_view marginBlanks;
  std::uint8_t leftMargin = 0;
  std::uint8_t hiddenChar = 0;
};

class LineDrawer {
 public:
  // The window is columns wide: 80, or up to the grid's wide strip.
  LineDrawer(Video& video, const LineDecoder& decoder, const LineSetting& setting, int columns = ScreenGrid::kColumns)
      : video_(video),
        decoder_(decoder),
        setting_(setting),
        columns_(columns),
        utf8_(decoder.document().encoding() == TextEncoding::kUtf8) {}

  // Stored line n on row, with columnOffset columns hidden at the left; all
  // in the mark's colour when inMark.
  void Draw(int n, int row, int columnOffset, bool inMark);
  // A blank row in the text's colour (the mark's when inMark).
  void DrawBlank(int row, bool inMark);
  // The line columns stored line n takes, as Draw counts them (the margin
  // included, the hidden character not): its last column.
  int Width(int n) const;

 private:
  // The visible part of the element that straddles the offset.
  void DrawStraddling(const LineElements& elements, const LineElement& last, int visible);
  // The elements from where the walk stands to the line's end or the last
  // column; true when text was left over past it.
  bool DrawElements(LineElements& elements);
  // One element at col_; false when the walk stops before it.
  bool DrawElement(const LineElement& e, const LineElements& elements, bool& leftOver);
  void DrawRun(const StoredRun& run);
  // A UTF-8 text line from startColumn + 1, columnOffset cells hidden.
  void DrawUtf8(LineElements& elements, int startColumn, int columnOffset);
  // Its cells, the margin's included, as DrawUtf8 lays them out.
  static int Utf8Width(LineElements& elements, int startColumn, std::uint8_t hiddenChar);
  // The edge marks over cells that may hold half a wide character: the
  // other half goes blank.
  void PutRightMarkOverCells();
  void PutLeftMarkOverCells();
  void Put(int x, std::string_view text) { PutIn(x, attr_, text); }
  // Writes text at column x of the row in attr: up to column 80 on the grid,
  // past it in the wide strip.
  void PutIn(int x, TextAttr attr, std::string_view text);
  // Row-wide blanks from column x to the last.
  void BlankFrom(int x);

  Video& video_;
  const LineDecoder& decoder_;
  const LineSetting& setting_;
  const int columns_;
  const bool utf8_;  // the document's text is UTF-8
  // For the line being drawn: its row, the column the next element starts
  // at, whether it lies in the mark, and the colour it has reached.
  int row_ = 1;
  int col_ = 1;
  bool inMark_ = false;
  TextAttr attr_ = 0x07;
};

}  // namespace selfdoc
