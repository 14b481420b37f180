/*
 * Turns the key source's events into keys, typed characters and mouse input, and edits a line of
 * text in a screen field. The reading methods pass what WaitKey gives to TakeEvent, which handles
 * resizes, breaks and suspending itself and returns a value only for input the caller should see.
 * EditField loops over GetTypedCharacter: LineEdit holds the text and decides what a key does, and
 * DrawFieldStep carries out the drawing it asks for. While a field is open, fieldRedraw_ holds its
 * redraw, so that a resize met while waiting can restore it.
 */
#include "screen/keyboard.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/unicode/text_cells.h"

namespace selfdoc {

Keyboard::Keyboard(KeySource& keys, Console& console, Video& video, Windows& windows, Process& process,
                   ShellText& shell)
    : keys_(keys), console_(console), video_(video), windows_(windows), process_(process), shell_(shell) {}

// Read once: SetEditCursor goes by this value, so a change of video mode needs another call.
void Keyboard::InitKeyboard() { MonoDisplay = video_.GetVideoMode() == kMonochromeMode; }

bool Keyboard::KeyWaiting() { return keys_.KeyWaiting(); }

KeyCode Keyboard::GetKey() {
  for (;;) {
    const KeyOrMouse input = GetKeyOrMouse();
    if (!input.mouse) return input.key;
  }
}

// While keys are already buffered, showing the screen is put off so that held keys do not lag
// behind the drawing. After kKeysUnshownMax skips in a row it is shown regardless, so the display
// still moves.
void Keyboard::PresentUnlessKeyBuffered() {
  if (keysUnshown_ < kKeysUnshownMax && keys_.KeyBuffered()) {
    ++keysUnshown_;
  } else {
    console_.Present();
    keysUnshown_ = 0;
  }
}

Keyboard::KeyOrMouse Keyboard::GetKeyOrMouse() {
  PresentUnlessKeyBuffered();
  for (;;) {
    // Events that TakeEvent has dealt with itself give nothing, and the wait goes on.
    if (const std::optional<KeyOrMouse> input = TakeEvent(keys_.WaitKey())) return *input;
  }
}

// Passes over mouse input and characters that have no code page 437 key; GetTypedCharacter hands
// the latter on, marked textOnly.
KeyCode Keyboard::GetTypedKey() {
  PresentUnlessKeyBuffered();
  for (;;) {
    const std::optional<KeyOrMouse> input = TakeEvent(keys_.WaitKey(), /*typing=*/true);
    if (input && !input->mouse && !input->textOnly) return input->key;
  }
}

Keyboard::TypedKey Keyboard::GetTypedCharacter() {
  PresentUnlessKeyBuffered();
  for (;;) {
    const std::optional<KeyOrMouse> input = TakeEvent(keys_.WaitKey(), /*typing=*/true);
    if (input && !input->mouse) return {input->key, input->character, input->textOnly};
  }
}

// Does not block when nothing waits and does not present the screen. It loops because a waiting
// event may be a resize or a mouse event, with a key behind it.
std::optional<KeyCode> Keyboard::PollKey() {
  while (keys_.KeyWaiting()) {
    const std::optional<KeyOrMouse> input = TakeEvent(keys_.WaitKey());
    if (input && !input->mouse) return input->key;
  }
  return std::nullopt;
}

std::optional<Keyboard::KeyOrMouse> Keyboard::TakeEvent(const KeyEvent& event, bool typing) {
  switch (event.kind) {
    case KeyEvent::Kind::kKey:
      // A character code page 437 lacks is typed text or nothing.
      if (event.textOnly) {
        if (!typing || console_.display().ShowsNotice()) return std::nullopt;
        return KeyOrMouse{KeyCode{}, std::nullopt, event.character, true};
      }
      if (typing && event.eighthBitAlt) {
        // While typing, such an Alt key stands for its character. If it has no code page 437 form
        // it is returned as text only, and with no character at all it is dropped.
        if (!event.typedCharacter) {
          if (event.character == 0) return std::nullopt;
          return KeyOrMouse{KeyCode{}, std::nullopt, event.character, true};
        }
        return KeyOrMouse{KeyCode{*event.typedCharacter, false}, std::nullopt, event.character};
      }
      // The key has no meaning of its own here; a terminal program stops on it.
      if (event.key == KeyCode{key::kCtrlZ, false}) {
        // Tested before the size notice, so suspending works while the notice shows as well.
        process_.Suspend();
        return std::nullopt;
      }
      // Keys typed while the display shows its size notice would act on a
      // screen nobody sees: they are passed over (Ctrl-C still ends).
      if (console_.display().ShowsNotice()) return std::nullopt;
      return KeyOrMouse{event.key, std::nullopt, event.character};
    case KeyEvent::Kind::kMouse:
      if (console_.display().ShowsNotice()) return std::nullopt;
      return KeyOrMouse{KeyCode{}, event.mouse};
    case KeyEvent::Kind::kResize:
      // The grid follows the display; the viewer redraws.
      FollowDisplaySize();
      // The order matters: the grid has its new size by now, the handler draws the screen beneath,
      // the open field goes on top, and only then is the result shown.
      if (resizeHandler_) resizeHandler_();
      if (fieldRedraw_) fieldRedraw_();
      console_.Present();
      return std::nullopt;
    case KeyEvent::Kind::kBreak:
      // The handler and the note for the shell must come before Exit, which ends the process.
      if (breakHandler_) breakHandler_();
      shell_.NoteForShell("^C\n");
      process_.Exit(255);
  }
  return std::nullopt;
}

void Keyboard::FollowDisplaySize() {
  console_.grid().resize(console_.display().RowCount());
  console_.GridResized();
}

LineText Keyboard::UpperCase(std::string_view s) {
  LineText result;
  // Goes through an unsigned byte, so that characters above 127 do not turn into negative numbers.
  for (char c : s) result.push_back(static_cast<char>(UpperCaseKey(static_cast<std::uint8_t>(c))));
  return result;
}

void Keyboard::SetEditCursor() {
  // The two lowest scan lines of a character cell, 14 lines high on the monochrome display and 8
  // on the others, make an underline cursor.
  if (MonoDisplay) {
    windows_.SetCursorShape(12, 13);
  } else {
    windows_.SetCursorShape(6, 7);
  }
}

void Keyboard::WriteAt(int x, int y, std::string_view s) {
  console_.GotoXY(x, y);
  console_.Write(s);
}

LineEditResult Keyboard::EditLine(int x, int y, int maxLen, std::string_view initial, FieldText kind) {
  return EditField(x, y, maxLen, initial, nullptr, nullptr, kind).result;
}

// padTo is the column just after the field. With x 10, four columns of text and padTo 20, columns
// 14 to 19 are blanked and the cursor ends at 20; with padTo equal to x nothing is blanked. Code
// page 437 text takes one column per byte, while UTF-8 text is measured by TextWidth and kept
// within the grid's columns.
void Keyboard::WriteFieldText(int x, int y, std::string_view text, FieldText kind, int padTo) {
  if (kind == FieldText::kCodePage437) {
    WriteAt(x, y, text);
    const int rest = padTo - x - static_cast<int>(text.size());
    if (rest > 0) console_.Write(std::string(static_cast<std::size_t>(rest), ' '));
    return;
  }
  const int end = std::max(padTo - 1, x - 1);
  const int last = std::min(std::max(end, x + TextWidth(text) - 1), ScreenGrid::kColumns);
  const int after = video_.PutText(x, y, console_.Attr(), text, last);
  for (int column = after; column <= end; ++column) video_.PutChar(column, y, console_.Attr(), ' ');
  console_.GotoXY(std::min(std::max(after, end + 1), ScreenGrid::kColumns), y);
}

// Blanking comes before the text and placing the cursor comes last, because each write moves the
// cursor.
void Keyboard::DrawFieldStep(const LineEdit& edit, const LineEditDraw& draw, int startCol, int y) {
  if (edit.kind() == FieldText::kUtf8) {
    // Every change draws the text again, blanks after it to the field's end.
    if (draw.blankField || draw.text != LineEditDraw::Text::kNone) {
      WriteFieldText(startCol, y, edit.text().view(), FieldText::kUtf8, startCol + std::max(edit.maxLen(), 0));
    }
    if (draw.placeCursor) console_.GotoXY(startCol + edit.cursorColumn() - 1, y);
    return;
  }
  if (draw.blankField) {
    console_.GotoXY(startCol, y);
    console_.Write(std::string(static_cast<std::size_t>(std::max(edit.maxLen(), 0)), ' '));
  }
  const std::string_view text = edit.text().view();
  switch (draw.text) {
    case LineEditDraw::Text::kNone:
      break;
    case LineEditDraw::Text::kFromStart:
      WriteAt(startCol, y, text);
      break;
    case LineEditDraw::Text::kFromStartAndBlank:
      WriteAt(startCol, y, std::string(text) + ' ');
      break;
    case LineEditDraw::Text::kFromStartPadded:
      WriteAt(startCol, y, text);
      // A field of 20 with 5 characters gets 15 blanks, which wipe out what a longer text left
      // behind.
      if (edit.maxLen() > static_cast<int>(text.size())) {
        console_.Write(std::string(static_cast<std::size_t>(edit.maxLen()) - text.size(), ' '));
      }
      break;
    case LineEditDraw::Text::kCharacterAtCursor:
      // Positions in the field count from 1, so position 1 falls on startCol.
      console_.GotoXY(startCol + draw.characterPos - 1, y);
      console_.WriteChar(draw.character);
      break;
  }
  if (draw.placeCursor) console_.GotoXY(startCol + edit.pos() - 1, y);
}

Keyboard::FieldEnd Keyboard::EditField(int x, int y, int maxLen, std::string_view initial,
                                       const std::function<void(int row)>& drawBefore, const TextChanged& onChange,
                                       FieldText kind) {
  // Starts with the insert mode of the field before; the loop stores it back after each key, so
  // the choice carries over to the next field.
  LineEdit edit(initial, maxLen, InsertMode, kind);
  console_.GotoXY(x, y);
  const int startCol = console_.WhereX();
  if (kind == FieldText::kUtf8) {
    WriteFieldText(startCol, y, edit.text().view(), kind, startCol);
  } else {
    WriteAt(startCol, y, edit.text());
  }
  SetEditCursor();
  // After a resize, once the screen beneath is drawn again: the field with
  // the text typed so far and the cursor in place; a field on the bottom row
  // stays on the bottom row.
  const TextAttr fieldAttr = console_.Attr();
  int rows = console_.grid().rows();
  // The redraw refers to this call's local variables, so it must not stay in the slot after the
  // return. The previous one is kept, since another field may be open around this one.
  const std::function<void()> before = std::exchange(fieldRedraw_, [&] {
    // A field on row 25 of 25 moves to row 50 when the grid grows to 50 rows; on other rows it
    // stays. The new y is returned as the end row.
    if (y == rows) y = console_.grid().rows();
    rows = console_.grid().rows();
    if (drawBefore) drawBefore(y);
    console_.SetAttr(fieldAttr);
    DrawFieldStep(edit, {.text = LineEditDraw::Text::kFromStartPadded, .placeCursor = true}, startCol, y);
    SetEditCursor();
  });
  // Puts the outer redraw back on every way out, an exception included.
  struct PutBack {
    std::function<void()>& slot;
    const std::function<void()>& before;
    ~PutBack() { slot = before; }
  } putBack{fieldRedraw_, before};

  for (;;) {
    const TypedKey typed = GetTypedCharacter();
    // A code page 437 field never sees the characters it cannot hold.
    if (typed.textOnly && kind == FieldText::kCodePage437) continue;
    const KeyCode pressed = typed.key;
    // A copy from before the key, so that onChange is called only when the text differs and not
    // for a mere cursor movement.
    const LineText textBefore = edit.text();
    const LineEditStep step = edit.Press(pressed, typed.character);
    InsertMode = edit.insertMode();
    DrawFieldStep(edit, step.draw, startCol, y);
    if (step.ends) return {{edit.text(), pressed}, y};
    if (onChange && !(edit.text() == textBefore.view())) {
      onChange(edit.text().view());
      // The field's attribute and cursor as they were.
      console_.SetAttr(fieldAttr);
      console_.GotoXY(startCol + edit.cursorColumn() - 1, y);
      SetEditCursor();
    }
  }
}

// Draws prompt and field, edits, then writes both again in the attribute found at the start. Only
// the row can change in between, through a resize.
LineEditResult Keyboard::PromptLine(int x, int y, int fieldLen, std::string_view prompt, std::string_view initial,
                                    const TextChanged& onChange, FieldText kind) {
  // Keeps the low byte only, so the length lies between 0 and 255; 300 would become 44.
  fieldLen = static_cast<std::uint8_t>(fieldLen);
  const TextAttr saved = console_.Attr();
  // A saved attribute of 0x9E gives the prompt 0x1F: the background stays, the blink bit goes. It
  // leaves FieldAttr set, which EditField takes over as the field's attribute, so it has to run
  // before EditField.
  const auto drawPrompt = [&](int row) {
    console_.GotoXY(x, row);
    // White on the current background, not blinking.
    console_.SetAttr(static_cast<TextAttr>((saved & 0x70) | 0x0F));
    console_.Write(prompt);
    console_.SetAttr(FieldAttr());
    console_.Write(std::string(static_cast<std::size_t>(fieldLen), ' '));
  };
  drawPrompt(y);
  const int fieldX = x + static_cast<int>(prompt.size());
  const FieldEnd end = EditField(fieldX, y, fieldLen, initial, drawPrompt, onChange, kind);
  console_.SetAttr(saved);
  // Uses end.row rather than y, because the field may have followed the bottom row.
  WriteAt(x, end.row, prompt);
  if (kind == FieldText::kUtf8) {
    WriteFieldText(fieldX, end.row, end.result.text.view(), kind, fieldX + fieldLen);
    return end.result;
  }
  console_.Write(end.result.text);
  const int rest = fieldLen - static_cast<int>(end.result.text.size());
  if (rest > 0) console_.Write(std::string(static_cast<std::size_t>(rest), ' '));
  return end.result;
}

}  // namespace selfdoc
