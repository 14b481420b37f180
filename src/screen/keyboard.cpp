#include "screen/keyboard.h"

#include <algorithm>
#include <string>
#include <utility>

namespace selfdoc {

Keyboard::Keyboard(KeySource& keys, Console& console, Video& video, Windows& windows, Process& process,
                   ShellText& shell)
    : keys_(keys), console_(console), video_(video), windows_(windows), process_(process), shell_(shell) {}

void Keyboard::InitKeyboard() { MonoDisplay = video_.GetVideoMode() == kMonochromeMode; }

bool Keyboard::KeyWaiting() { return keys_.KeyWaiting(); }

KeyCode Keyboard::GetKey() {
  for (;;) {
    const KeyOrMouse input = GetKeyOrMouse();
    if (!input.mouse) return input.key;
  }
}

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
    if (const std::optional<KeyOrMouse> input = TakeEvent(keys_.WaitKey())) return *input;
  }
}

KeyCode Keyboard::GetTypedKey() {
  PresentUnlessKeyBuffered();
  for (;;) {
    const std::optional<KeyOrMouse> input = TakeEvent(keys_.WaitKey(), /*typing=*/true);
    if (input && !input->mouse) return input->key;
  }
}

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
      if (typing && event.eighthBitAlt) {
        if (!event.typedCharacter) return std::nullopt;
        return KeyOrMouse{KeyCode{*event.typedCharacter, false}, std::nullopt};
      }
      // The key has no meaning of its own here; a terminal program stops on it.
      if (event.key == KeyCode{key::kCtrlZ, false}) {
        process_.Suspend();
        return std::nullopt;
      }
      // Keys typed while the display shows its size notice would act on a
      // screen nobody sees: they are passed over (Ctrl-C still ends).
      if (console_.display().ShowsNotice()) return std::nullopt;
      return KeyOrMouse{event.key, std::nullopt};
    case KeyEvent::Kind::kMouse:
      if (console_.display().ShowsNotice()) return std::nullopt;
      return KeyOrMouse{KeyCode{}, event.mouse};
    case KeyEvent::Kind::kResize:
      // The grid follows the display; the viewer redraws.
      FollowDisplaySize();
      if (resizeHandler_) resizeHandler_();
      if (fieldRedraw_) fieldRedraw_();
      console_.Present();
      return std::nullopt;
    case KeyEvent::Kind::kBreak:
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
  for (char c : s) result.push_back(static_cast<char>(UpperCaseKey(static_cast<std::uint8_t>(c))));
  return result;
}

void Keyboard::SetEditCursor() {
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

LineText Keyboard::EditLine(int x, int y, int maxLen, std::string_view initial, KeyCode& exitKey) {
  return EditField(x, y, maxLen, initial, exitKey, nullptr);
}

LineText Keyboard::EditField(int x, int& y, int maxLen, std::string_view initial, KeyCode& exitKey,
                             const std::function<void(int row)>& drawBefore) {
  // A field longer than the text can hold would let pos run past it.
  maxLen = std::min<int>(maxLen, static_cast<int>(LineText::kCapacity));
  LineText work = initial;
  console_.GotoXY(x, y);
  const int startCol = console_.WhereX();
  WriteAt(startCol, y, work);
  SetEditCursor();
  int pos = static_cast<int>(work.size()) + 1;
  bool firstKey = true;
  // The cursor always stands at the column of pos.
  const auto placeCursor = [&] { console_.GotoXY(startCol + pos - 1, y); };
  // After a resize, once the screen beneath is drawn again: the field with
  // the text typed so far and the cursor in place; a field on the bottom row
  // stays on the bottom row.
  const TextAttr fieldAttr = console_.Attr();
  int rows = console_.grid().rows();
  const std::function<void()> before = std::exchange(fieldRedraw_, [&] {
    if (y == rows) y = console_.grid().rows();
    rows = console_.grid().rows();
    if (drawBefore) drawBefore(y);
    console_.SetAttr(fieldAttr);
    WriteAt(startCol, y, work);
    const int rest = maxLen - static_cast<int>(work.size());
    if (rest > 0) console_.Write(std::string(static_cast<std::size_t>(rest), ' '));
    SetEditCursor();
    placeCursor();
  });
  struct PutBack {
    std::function<void()>& slot;
    const std::function<void()>& before;
    ~PutBack() { slot = before; }
  } putBack{fieldRedraw_, before};
  const auto eraseAtPos = [&] {
    if (pos <= static_cast<int>(work.size())) {
      std::string rest(work.view());
      rest.erase(static_cast<std::size_t>(pos - 1), 1);
      work.assign(rest);
    }
  };

  for (;;) {
    const KeyCode pressed = GetTypedKey();
    const std::uint8_t code = pressed.code;
    const bool text = !pressed.extended && IsEditable(code);

    if (firstKey && text) {
      // Typing at once replaces the offered text.
      work.clear();
      pos = 1;
      console_.GotoXY(startCol, y);
      console_.Write(std::string(static_cast<std::size_t>(std::max(maxLen, 0)), ' '));
      console_.GotoXY(startCol, y);
    }
    firstKey = false;

    if (text && pos <= maxLen) {
      const char c = static_cast<char>(code);
      if (InsertMode) {
        if (static_cast<int>(work.size()) < maxLen) {
          std::string edited(work.view());
          edited.insert(static_cast<std::size_t>(pos - 1), 1, c);
          work.assign(edited);
          WriteAt(startCol, y, work);
          if (pos < maxLen) ++pos;
          placeCursor();
        }
      } else {
        if (pos > static_cast<int>(work.size())) {
          work.push_back(c);
        } else {
          work[static_cast<std::size_t>(pos - 1)] = c;
        }
        console_.WriteChar(c);
        if (pos < maxLen) ++pos;
        placeCursor();
      }
    } else if (!pressed.extended) {
      if (code == key::kBackspace && pos > 1) {
        --pos;
        eraseAtPos();
        WriteAt(startCol, y, std::string(work.view()) + ' ');
        placeCursor();
      } else if (code == key::kEsc) {
        work = initial;
        WriteAt(startCol, y, work);
        const int rest = maxLen - static_cast<int>(work.size());
        if (rest > 0) console_.Write(std::string(static_cast<std::size_t>(rest), ' '));
      }
    } else {
      const int length = static_cast<int>(work.size());
      switch (code) {
        case scan::kDel:
          eraseAtPos();
          WriteAt(startCol, y, std::string(work.view()) + ' ');
          placeCursor();
          break;
        case scan::kIns:
          InsertMode = !InsertMode;
          break;
        case scan::kLeft:
          if (pos != 1) {
            --pos;
            placeCursor();
          }
          break;
        case scan::kRight:
          if (pos < maxLen && pos <= length) {
            ++pos;
            placeCursor();
          }
          break;
        case scan::kHome:
          pos = 1;
          placeCursor();
          break;
        case scan::kEnd:
          pos = length < maxLen ? length + 1 : length;
          placeCursor();
          break;
        default:
          break;
      }
    }

    const bool ends = pressed.extended ? (code == scan::kUp || code == scan::kDown)
                                       : (code == key::kEnter || code == key::kEsc);
    if (ends) {
      exitKey = pressed;
      return work;
    }
  }
}

void Keyboard::PromptLine(int x, int y, int fieldLen, std::string_view prompt, LineText& text, KeyCode& exitKey) {
  fieldLen = static_cast<std::uint8_t>(fieldLen);
  const TextAttr saved = console_.Attr();
  const auto drawPrompt = [&](int row) {
    console_.GotoXY(x, row);
    // White on the current background, not blinking.
    console_.SetAttr(static_cast<TextAttr>((saved & 0x70) | 0x0F));
    console_.Write(prompt);
    console_.SetAttr(FieldAttr());
    console_.Write(std::string(static_cast<std::size_t>(fieldLen), ' '));
  };
  drawPrompt(y);
  text = EditField(x + static_cast<int>(prompt.size()), y, fieldLen, text, exitKey, drawPrompt);
  console_.SetAttr(saved);
  WriteAt(x, y, prompt);
  console_.Write(text);
  const int rest = fieldLen - static_cast<int>(text.size());
  if (rest > 0) console_.Write(std::string(static_cast<std::size_t>(rest), ' '));
}

}  // namespace selfdoc
