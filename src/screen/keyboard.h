#pragma once
// Key input and the line editor. GetKey shows the screen, then waits in the
// kernel for a key. The editor writes through the console, at its cursor and in
// its current attribute.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/key_codes.h"
#include "platform/key_source.h"
#include "platform/process.h"
#include "platform/shell_text.h"
#include "platform/bounded_string.h"
#include "screen/line_edit.h"
#include "screen/video.h"
#include "screen/windows.h"

namespace selfdoc {

// What a line edit gives: the text, and the key that ended the edit (Enter or
// Esc, or the extended Up or Down).
struct LineEditResult {
  LineText text;
  KeyCode exitKey;
};

class Keyboard {
 public:
  Keyboard(KeySource& keys, Console& console, Video& video, Windows& windows, Process& process, ShellText& shell);

  static constexpr int kKeysUnshownMax = 256;

  bool InsertMode = true;
  bool MonoDisplay = false;

  void InitKeyboard();
  // Shows the screen, waits for a key and gives it: its character, or its scan
  // code with the extended flag. Keys that came in together (a held-down key,
  // a paste, many keys in one write) are all taken before the screen is shown
  // once, so that a burst costs one screen write and the terminal never shows
  // one half way through it; a stream that never pauses is still shown every
  // kKeysUnshownMax keys. Mouse reports are passed over: they are never
  // typed text. Ctrl-Z stops the program (the terminal given back) until the
  // shell lets it go on; the screen is then drawn again as after a resize.
  KeyCode GetKey();
  // As GetKey, but a mouse report is given too, for the places that act on
  // the wheel and clicks (the text and the entry menu).
  struct KeyOrMouse {
    KeyCode key;
    std::optional<MouseReport> mouse;
    // For typed text: the character the key typed (0 where not known), and
    // whether it is a character alone, which code page 437 lacks.
    char32_t character = 0;
    bool textOnly = false;
  };
  KeyOrMouse GetKeyOrMouse();
  // As GetKey, where a line is typed: a character that the terminal sent as
  // Alt with the eighth bit is that character (and skipped when code page 437
  // lacks it), not the Alt key that commands read.
  KeyCode GetTypedKey();
  // As GetTypedKey, for a field of Unicode text: also the characters code
  // page 437 lacks (key {0, false} and textOnly then), each with the
  // character typed.
  struct TypedKey {
    KeyCode key;
    char32_t character = 0;
    bool textOnly = false;
  };
  TypedKey GetTypedCharacter();
  // The grid takes the display's row count as it is now.
  void FollowDisplaySize();
  // A key is waiting (polled by long loops for Esc). Does not wait for a key,
  // only for the rest of an escape sequence begun (the escape delay at most).
  bool KeyWaiting();
  // The waiting key, taken; nullopt when none is waiting. A resize or a break
  // that comes first is dealt with as GetKey deals with it, and never makes
  // the caller wait for a key.
  std::optional<KeyCode> PollKey();

  // Called inside GetKey when the display changed its row count, after the grid
  // has followed; the viewer redraws from here.
  void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
  const std::function<void()>& ResizeHandler() const { return resizeHandler_; }
  // Called on Ctrl-Break before "^C" is noted for the shell and the program
  // ends with 255; gives the screen back.
  void SetBreakHandler(std::function<void()> handler) { breakHandler_ = std::move(handler); }

  TextAttr FieldAttr() const { return MonoDisplay ? 0x70 : 0x1F; }
  static bool IsEditable(std::uint8_t c) { return LineEdit::IsEditable(c); }
  static LineText UpperCase(std::string_view s);
  static constexpr std::uint8_t UpperCaseKey(std::uint8_t c) { return AsciiUpper(c); }
  // The key with its code upper-cased, extended or not.
  static constexpr KeyCode UpperCaseKey(KeyCode key) { return {UpperCaseKey(key.code), key.extended}; }
  void SetEditCursor();
  void WriteAt(int x, int y, std::string_view s);
  // The field at x, y of maxLen columns, offering initial; the insert mode is
  // kept from one edit to the next.
  // A UTF-8 field (FieldText::kUtf8) takes any character the terminal
  // sends and gives UTF-8; maxLen counts cells.
  LineEditResult EditLine(int x, int y, int maxLen, std::string_view initial,
                          FieldText kind = FieldText::kCodePage437);
  // The prompt, then the field; a resize while it is open draws both again
  // (on the new bottom row when they stood on the bottom row), the text typed
  // so far and the cursor in place. Afterwards prompt and text stand in the
  // attribute from before.
  // onChange, where given, is called with the text after every key that
  // changed it while the edit goes on (a search as the reader types); it may
  // draw anywhere but the field's row.
  using TextChanged = std::function<void(std::string_view text)>;
  LineEditResult PromptLine(int x, int y, int fieldLen, std::string_view prompt, std::string_view initial,
                            const TextChanged& onChange = nullptr, FieldText kind = FieldText::kCodePage437);

 private:
  // Shows the screen unless a key that came in with those taken is waiting.
  void PresentUnlessKeyBuffered();
  // EditLine with drawBefore drawing what stands before the field after a
  // resize; the field follows the bottom row, and the row it ends on is told.
  struct FieldEnd {
    LineEditResult result;
    int row;
  };
  FieldEnd EditField(int x, int y, int maxLen, std::string_view initial,
                     const std::function<void(int row)>& drawBefore, const TextChanged& onChange, FieldText kind);
  // A field's text from column x of row y in the console's attribute, and
  // blanks after it to the field's end where padTo is past it: code page
  // 437 bytes or UTF-8 by cells.
  void WriteFieldText(int x, int y, std::string_view text, FieldText kind, int padTo);
  // What one step of the edit asks for, on the field starting at startCol.
  void DrawFieldStep(const LineEdit& edit, const LineEditDraw& draw, int startCol, int y);

  // A resize is followed and Ctrl-Z stops the program (nullopt both), a break
  // ends the program, a key or a mouse report is given; typing: as
  // GetTypedKey reads keys.
  std::optional<KeyOrMouse> TakeEvent(const KeyEvent& event, bool typing = false);

  KeySource& keys_;
  Console& console_;
  Video& video_;
  Windows& windows_;
  Process& process_;
  ShellText& shell_;
  std::function<void()> resizeHandler_;
  std::function<void()> breakHandler_;
  // Draws the open line field again after a resize; empty when none is open.
  std::function<void()> fieldRedraw_;
  int keysUnshown_ = 0;  // keys taken since the screen was last shown
};

}  // namespace selfdoc
