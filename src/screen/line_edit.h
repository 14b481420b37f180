#pragma once
// The line editor's rules apart from the screen: the text of a field, the
// position of its cursor and the insert mode, and what one key does to them.
// Positions count from 1; the cursor may stand one after the text. The
// editor on the console (Keyboard::EditLine) reads the keys and draws what
// each step asks for.

#include <cstdint>
#include <string_view>

#include "platform/bounded_string.h"
#include "platform/key_codes.h"

namespace selfdoc {

// What the field needs drawn after a key, in this order.
struct LineEditDraw {
  enum class Text : std::uint8_t {
    kNone,
    kFromStart,           // the text from the field's start
    kFromStartAndBlank,   // the same and one blank after it (a character went)
    kFromStartPadded,     // the text and blanks to the field's end
    kCharacterAtCursor,   // the one character typed over, where the cursor stood
  };
  bool blankField = false;  // the whole field blanked first: typing replaced the offered text
  Text text = Text::kNone;
  char character = 0;       // for kCharacterAtCursor
  int characterPos = 0;     // and where it goes
  bool placeCursor = false; // the cursor moved to the new position
  friend bool operator==(const LineEditDraw&, const LineEditDraw&) = default;
};

// The answer to one key.
struct LineEditStep {
  LineEditDraw draw;
  bool ends = false;  // Enter, Esc, or the extended Up or Down
  friend bool operator==(const LineEditStep&, const LineEditStep&) = default;
};

class LineEdit {
 public:
  // maxLen is the field's width, at most what a LineText holds.
  LineEdit(std::string_view initial, int maxLen, bool insertMode);

  LineEditStep Press(KeyCode key);

  const LineText& text() const { return text_; }
  int pos() const { return pos_; }
  int maxLen() const { return maxLen_; }
  bool insertMode() const { return insertMode_; }

  // The characters a field takes: space to the right brace.
  static bool IsEditable(std::uint8_t c) { return c >= 32 && c <= 125; }
  static bool Ends(KeyCode key);

 private:
  LineEditStep Type(char c);
  LineEditStep Control(std::uint8_t code);
  LineEditStep Extended(std::uint8_t scan);
  void EraseAtPos();
  int length() const { return static_cast<int>(text_.size()); }

  LineText initial_;
  LineText text_;
  int maxLen_;
  int pos_;
  bool insertMode_;
  bool firstKey_ = true;
};

}  // namespace selfdoc
