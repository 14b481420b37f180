#include "screen/line_edit.h"

#include <algorithm>
#include <string>

namespace selfdoc {

namespace {

using Text = LineEditDraw::Text;

LineEditStep Draws(Text text, bool placeCursor) { return {.draw = {.text = text, .placeCursor = placeCursor}}; }
LineEditStep Moves() { return {.draw = {.placeCursor = true}}; }

}  // namespace

LineEdit::LineEdit(std::string_view initial, int maxLen, bool insertMode)
    : initial_(initial),
      text_(initial),
      // A field longer than the text can hold would let the cursor run past it.
      maxLen_(std::min<int>(maxLen, static_cast<int>(LineText::kCapacity))),
      pos_(static_cast<int>(text_.size()) + 1),
      insertMode_(insertMode) {}

bool LineEdit::Ends(KeyCode key) {
  return key.extended ? (key.code == scan::kUp || key.code == scan::kDown)
                      : (key.code == key::kEnter || key.code == key::kEsc);
}

LineEditStep LineEdit::Press(KeyCode key) {
  const bool typed = !key.extended && IsEditable(key.code);
  // Typing at once replaces the offered text; any other key keeps it.
  const bool replaces = firstKey_ && typed;
  firstKey_ = false;
  if (replaces) {
    text_.clear();
    pos_ = 1;
  }
  LineEditStep step;
  if (typed && pos_ <= maxLen_) {
    step = Type(static_cast<char>(key.code));
  } else if (!key.extended) {
    step = Control(key.code);
  } else {
    step = Extended(key.code);
  }
  step.draw.blankField = replaces;
  step.ends = Ends(key);
  return step;
}

LineEditStep LineEdit::Type(char c) {
  if (insertMode_) {
    if (length() >= maxLen_) return {};
    std::string edited(text_.view());
    edited.insert(static_cast<std::size_t>(pos_ - 1), 1, c);
    text_.assign(edited);
    if (pos_ < maxLen_) ++pos_;
    return Draws(Text::kFromStart, true);
  }
  const int at = pos_;
  if (pos_ > length()) {
    text_.push_back(c);
  } else {
    text_[static_cast<std::size_t>(pos_ - 1)] = c;
  }
  if (pos_ < maxLen_) ++pos_;
  return {.draw = {.text = Text::kCharacterAtCursor, .character = c, .characterPos = at, .placeCursor = true}};
}

LineEditStep LineEdit::Control(std::uint8_t code) {
  if (code == key::kBackspace && pos_ > 1) {
    --pos_;
    EraseAtPos();
    return Draws(Text::kFromStartAndBlank, true);
  }
  if (code == key::kEsc) {
    text_ = initial_;
    return Draws(Text::kFromStartPadded, false);
  }
  return {};
}

LineEditStep LineEdit::Extended(std::uint8_t code) {
  switch (code) {
    case scan::kDel:
      EraseAtPos();
      return Draws(Text::kFromStartAndBlank, true);
    case scan::kIns:
      insertMode_ = !insertMode_;
      return {};
    case scan::kLeft:
      if (pos_ == 1) return {};
      --pos_;
      return Moves();
    case scan::kRight:
      if (pos_ >= maxLen_ || pos_ > length()) return {};
      ++pos_;
      return Moves();
    case scan::kHome:
      pos_ = 1;
      return Moves();
    case scan::kEnd:
      pos_ = length() < maxLen_ ? length() + 1 : length();
      return Moves();
    default:
      return {};
  }
}

void LineEdit::EraseAtPos() {
  if (pos_ > length()) return;
  std::string rest(text_.view());
  rest.erase(static_cast<std::size_t>(pos_ - 1), 1);
  text_.assign(rest);
}

}  // namespace selfdoc
