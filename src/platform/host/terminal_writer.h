#pragma once
// The bytes that put cells on a terminal, gathered for one write. It knows the
// terminal's capabilities (its description) and what the terminal was last told:
// the attributes in force, the cursor position and the scroll region, so that
// it sends a code only when that state changes, and moves the cursor by the
// cheapest code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/colour_map.h"
#include "platform/host/parameter_code.h"
#include "platform/terminal_description.h"

namespace selfdoc {

class TerminalWriter {
 public:
  TerminalWriter(const TerminalDescription& terminal, int columns);

  // The terminal's state is unknown (after another program wrote to it).
  void Forget();
  void SetColumns(int columns) { columns_ = columns; }

  // The terminal blanks erased and scrolled-in cells with the background in
  // force (bce); otherwise with its own background.
  bool backColourErase() const { return bce_; }
  // The background that erased cells take now; nullopt when not known.
  std::optional<int> EraseBackground() const;

  // The calls made for every changed cell (SetLook, MoveTo, Put) are
  // inline where they have nothing to send or little.
  void SetLook(const TerminalLook& look) {
    if (!look_ || !(*look_ == look)) ChangeLook(look);
  }
  const std::optional<TerminalLook>& look() const { return look_; }
  // Moves to (x, y), both from 1.
  void MoveTo(int x, int y) {
    if (!CursorAt(x, y)) MoveElsewhere(x, y);
  }
  // Writes the glyph of a cell (of cells cells) at the cursor, which moves right.
  void Put(std::string_view glyph, int cells = 1) {
    for (const char byte : glyph) out_.push_back(byte);
    // Past the last column the terminal's cursor waits to wrap: not a place
    // to count on.
    if (cursorX_ > 0) cursorX_ = cursorX_ + cells <= columns_ ? cursorX_ + cells : 0;
  }
  // Writes a glyph whose width the terminal may measure otherwise: the
  // cursor stays on its row, at a column not known.
  void PutUnmeasured(std::string_view glyph) {
    out_ += glyph;
    cursorX_ = 0;
  }
  // Blanks from the cursor to the end of its row.
  bool CanEraseLine() const { return !el_.empty(); }
  void EraseLine();
  // Blanks the whole screen in the terminal's own colours.
  void ClearScreen();
  // Moves rows top..bottom (from 1) up by `up` rows (down when negative);
  // false when the terminal cannot do it.
  bool Scroll(int top, int bottom, int up);
  void ResetScrollRegion(int rows);
  void SetCursorVisibility(int visibility);
  void Bytes(std::string_view bytes) { out_ += bytes; }

  // The cost in bytes of moving from the cursor to (x, y).
  std::size_t MoveCost(int x, int y) const;
  // No move along the cursor's row to a column past the first costs less
  // (0 when that is not known): fewer bytes need no pricing of the move.
  std::size_t rowMoveFloor() const { return rowMoveFloor_; }
  bool CursorAt(int x, int y) const { return cursorX_ == x && cursorY_ == y; }
  // The cursor's column when it is known to stand on row y, else 0.
  int CursorColumnOn(int y) const { return cursorY_ == y ? cursorX_ : 0; }

  // Writes what was gathered to fd and empties the buffer.
  void Flush(int fd);

 private:
  // The cheapest way from the cursor to a place: a carriage return or CR LF
  // (or nothing), then a code, plain ("home") or with parameters. Priced for
  // every changed cell, so pricing writes nothing.
  struct MovePlan {
    std::string_view prefix;
    std::string_view plain;
    const ParameterCode* code = nullptr;
    int a = 0;
    int b = 0;
    std::size_t size = 0;
  };
  MovePlan PlanMove(int x, int y) const;
  void ChangeLook(const TerminalLook& look);
  void MoveElsewhere(int x, int y);
  // Appends the code that changes the look in force to look.
  void AppendSgr(const TerminalLook& look);

  int columns_;
  bool bce_ = false;
  bool ansiColours_ = false;  // setaf/setab are the ANSI codes 30-37, 90-97
  std::string sgr0_, bold_, underline_, reverse_, blink_;
  std::string setaf_, setab_, op_;
  std::string home_, el_, clear_, ind_, ri_;
  ParameterCode cup_, cuf_, cub_, hpa_, vpa_, csr_, indn_, rin_;
  std::string civis_, cnorm_, cvvis_;
  std::string out_;
  std::optional<TerminalLook> look_;
  int cursorX_ = 0;  // 0: not known
  int cursorY_ = 0;
  int regionTop_ = 0;  // 0: not known
  int regionBottom_ = 0;
  int visibility_ = -1;
  std::size_t rowMoveFloor_ = 0;
};

}  // namespace selfdoc
