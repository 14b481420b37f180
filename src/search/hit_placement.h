#pragma once
// Where the text window shows a found text. Find looks in a line's decoded
// text (control bytes left out); the window draws the line's stored bytes with
// a margin, a hidden prefix, tabs, dictionary entries, the hidden character
// and picture runs, shifted by the column offset. HitPlacement walks the line
// with the one line iterator twice, as the text reads it and as the screen
// does, and so knows the column of each found character that the window
// shows.
//
// In a UTF-8 document a found byte lies in a character (a grapheme cluster)
// that takes the cells of its width: the line column of a byte is the sum of
// the widths of the clusters before it (tabs, pictures and the rest as in a
// classic line), and a found byte lights every cell of its cluster.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/line_decoder.h"
#include "platform/screen_grid.h"

namespace selfdoc {

class HitPlacement {
 public:
  // A found character as the text walk finds it: the element it comes from
  // and its place in that element's text.
  struct FoundPiece {
    std::size_t position;  // of the element in the volume
    int offset;
  };

  // Characters first .. first + count - 1 (from 0) of line n's decoded text,
  // placed as the drawer places them for a document with hiddenChar and
  // leftMargin in a text window windowColumns wide (80, or more in the wide
  // window).
  HitPlacement(const LineDecoder& decoder, int n, std::size_t first, std::size_t count, std::uint8_t hiddenChar,
               int leftMargin, int windowColumns = ScreenGrid::kColumns);

  // The line columns (from 1, before the column offset) of the found
  // characters that take a column on the screen, in order. A character of the
  // hidden prefix, the hidden character, and every character of a line whose
  // text and screen shapes differ take none.
  const std::vector<int>& columns() const { return columns_; }
  // The line column (from 1) of character i of the text, for first <= i <
  // first + count; 0 when it takes none. One placement of a whole line
  // serves every match in it.
  int ColumnOfCharacter(std::size_t i) const {
    return i >= first_ && i - first_ < characterColumns_.size() ? characterColumns_[i - first_] : 0;
  }
  // The columns that character i takes from ColumnOfCharacter(i) on: 1, or
  // its cluster's width in a UTF-8 document; 0 when it takes none.
  int WidthOfCharacter(std::size_t i) const {
    return i >= first_ && i - first_ < characterWidths_.size() ? characterWidths_[i - first_] : 0;
  }

  // The screen column (1..the window's last) at which line column c shows with
  // columnOffset; 0 when it is off the screen or under an edge mark.
  int ScreenColumn(int c, int columnOffset) const;
  // How many found characters show with columnOffset.
  std::size_t ShownCount(int columnOffset) const;

  // The column offset at which the found text shows: columnOffset itself
  // when the whole text shows; else columnOffset moved by steps of 8 towards
  // the hidden part (never below 0, never past maxOffset) until the whole text
  // shows, or until a further step would hide the part nearest the way back.
  int OffsetToShow(int columnOffset, int maxOffset) const;

 private:
  // A plain byte of the screen walk: the drawer stops at the first one it
  // meets past the window's last column, and marks the edge unless it was the line's last.
  struct PlainByte {
    int column;
    bool last;
  };
  bool RightMark(int columnOffset) const;
  // The screen walk of a UTF-8 line: plain bytes by clusters.
  void PlaceCells(LineElements screen, const std::vector<FoundPiece>& pieces, std::uint8_t hiddenChar, int column);

  int windowColumns_;
  std::size_t first_;
  std::vector<int> columns_;
  std::vector<int> characterColumns_;  // from first on; 0: no column
  std::vector<int> characterWidths_;   // from first on: the columns from that one
  std::vector<PlainByte> plainBytes_;
};

}  // namespace selfdoc
