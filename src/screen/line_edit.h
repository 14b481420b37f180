#pragma once
// The line editor's rules apart from the screen: the text of a field, the
// position of its cursor and the insert mode, and what one key does to them.
// Positions count from 1; the cursor may stand one after the text. The
// editor on the console (Keyboard::EditLine) reads the keys and draws what
// each step asks for.
//
// A field holds code page 437 text (a character a byte and a cell; it takes
// the characters space to the right brace, as it always did) or UTF-8 text:
// then it takes any printable character, positions count grapheme clusters
// (a letter and its accents are one), the field's width counts cells (a
// wide character takes two) and each change draws the text again.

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

// What a field's text is.
enum class FieldText : std::uint8_t { kCodePage437, kUtf8 };

// The answer to one key.
struct LineEditStep {
  LineEditDraw draw;
  bool ends = false;  // Enter, Esc, or the extended Up or Down
  friend bool operator==(const LineEditStep&, const LineEditStep&) = default;
};

class LineEdit {
 public:
  // maxLen is the field's width, at most what a LineText holds. UTF-8
  // initial text is made valid (U+FFFD) and cut to the field.
  LineEdit(std::string_view initial, int maxLen, bool insertMode, FieldText kind = FieldText::kCodePage437);

  LineEditStep Press(KeyCode key) { return Press(key, 0); }
  // character: the Unicode character the key typed, where known (a UTF-8
  // field takes it; a key of code page 437 without one is its glyph).
  LineEditStep Press(KeyCode key, char32_t character);

  const LineText& text() const { return text_; }
  int pos() const { return pos_; }
  int maxLen() const { return maxLen_; }
  bool insertMode() const { return insertMode_; }
  FieldText kind() const { return kind_; }
  // The cursor's column in the field, from 1: pos in a code page 437 field,
  // 1 and the cells before the cursor's cluster in a UTF-8 one.
  int cursorColumn() const;
  // The characters a UTF-8 field takes: printable ones, beyond ASCII too.
  static bool IsTypable(char32_t c);

  // The characters a field takes: space to the right brace.
  static bool IsEditable(std::uint8_t c) { return c >= 32 && c <= 125; }
  static bool Ends(KeyCode key);

 private:
  LineEditStep Type(char c);
  LineEditStep Control(std::uint8_t code);
  LineEditStep Extended(std::uint8_t scan);
  void EraseAtPos();
  int length() const { return kind_ == FieldText::kUtf8 ? ClusterCount() : static_cast<int>(text_.size()); }

  // The UTF-8 field's rules.
  LineEditStep PressUtf8(KeyCode key, char32_t typed);
  LineEditStep TypeUtf8(char32_t c);
  LineEditStep ExtendedUtf8(std::uint8_t scan);
  int ClusterCount() const;
  // Byte offset where cluster n (from 1; count + 1 for the end) begins.
  std::size_t ClusterOffset(int n) const;
  // The cursor may stand before cluster n: it is not past the text, and the
  // column there lies in the field.
  bool CanStandAt(int n) const;

  LineText initial_;
  LineText text_;
  int maxLen_;
  int pos_;
  bool insertMode_;
  FieldText kind_;
  bool firstKey_ = true;
};

}  // namespace selfdoc
