/*
 * Turns each key into a change of text and cursor plus a request for drawing, without touching the
 * screen itself. Press takes each key in and hands it on by kind of text: typed characters to Type
 * or TypeUtf8, the rest to Control or the extended-key handlers. The UTF-8 side shares Control,
 * and passes on to Extended whatever does not depend on cell widths. The handlers share the text,
 * the position and the insert mode, so a step's drawing holds only for the state just after that
 * key.
 */
#include "screen/line_edit.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {

namespace {

using Text = LineEditDraw::Text;

LineEditStep Draws(Text text, bool placeCursor) { return {.draw = {.text = text, .placeCursor = placeCursor}}; }
LineEditStep Moves() { return {.draw = {.placeCursor = true}}; }

}  // namespace

namespace {

// UTF-8 text made valid and cut, at a cluster's end, to cells and to what a
// LineText holds.
LineText FittedUtf8(std::string_view initial, int cells) {
  // Made valid before it is measured, since a replacement character can be longer than the bytes
  // it stands for. The views below point into this string.
  const std::string valid = ValidUtf8(initial);
  std::string_view text = std::string_view(valid).substr(0, CutToCells(valid, cells));
  // Cells do not bound bytes: a letter with many accents is one cell, so the byte capacity needs
  // its own cut, again between clusters.
  ClusterReader reader(text);
  TextCluster cluster;
  std::size_t fits = 0;
  while (reader.Next(cluster) && cluster.end <= LineText::kCapacity) fits = cluster.end;
  return LineText(text.substr(0, fits));
}

}  // namespace

LineEdit::LineEdit(std::string_view initial, int maxLen, bool insertMode, FieldText kind)
    : initial_(initial),
      text_(initial),
      // A field longer than the text can hold would let the cursor run past it.
      maxLen_(std::min<int>(maxLen, static_cast<int>(LineText::kCapacity))),
      pos_(static_cast<int>(text_.size()) + 1),
      insertMode_(insertMode),
      kind_(kind) {
  if (kind_ == FieldText::kUtf8) {
    initial_ = text_ = FittedUtf8(initial, std::max(maxLen_, 0));
    const int count = ClusterCount();
    // Text that fills the field leaves the cursor on its last cluster: "abcd" in 4 cells gives
    // position 4, as position 5 would be column 5.
    pos_ = CanStandAt(count + 1) ? count + 1 : std::max(count, 1);
  }
}

bool LineEdit::IsTypable(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
}

int LineEdit::ClusterCount() const {
  ClusterReader reader(text_.view());
  TextCluster cluster;
  int count = 0;
  while (reader.Next(cluster)) ++count;
  return count;
}

// Any n past the last cluster gives the text's size, so ClusterOffset(pos_ + 1) also ends the last
// cluster. For e, a combining accent of two bytes, then x, the offsets are 0, 3 and 4.
std::size_t LineEdit::ClusterOffset(int n) const {
  ClusterReader reader(text_.view());
  TextCluster cluster;
  for (int i = 1; reader.Next(cluster); ++i) {
    if (i == n) return cluster.begin;
  }
  return text_.size();
}

bool LineEdit::CanStandAt(int n) const {
  if (n <= 1) return true;
  if (n > ClusterCount() + 1) return false;
  // Two wide characters in a field of 4 cells: cluster 2 starts at column 3 and is allowed, the
  // end would be column 5 and is not.
  return 1 + TextWidth(text_.view().substr(0, ClusterOffset(n))) <= maxLen_;
}

int LineEdit::cursorColumn() const {
  if (kind_ == FieldText::kCodePage437) return pos_;
  return 1 + TextWidth(text_.view().substr(0, ClusterOffset(pos_)));
}

bool LineEdit::Ends(KeyCode key) {
  return key.extended ? (key.code == scan::kUp || key.code == scan::kDown)
                      : (key.code == key::kEnter || key.code == key::kEsc);
}

LineEditStep LineEdit::Press(KeyCode key, char32_t character) {
  if (kind_ == FieldText::kUtf8) return PressUtf8(key, character);
  const bool typed = !key.extended && IsEditable(key.code);
  // Typing at once replaces the offered text; any other key keeps it.
  const bool replaces = firstKey_ && typed;
  // Any first key uses up the offer to replace, even Ins or Home.
  firstKey_ = false;
  if (replaces) {
    text_.clear();
    pos_ = 1;
  }
  LineEditStep step;
  // Offered text of 10 in a field of 10 starts the cursor at 11. If Ins comes first, a character
  // typed next goes to Control, which ignores it.
  if (typed && pos_ <= maxLen_) {
    step = Type(static_cast<char>(key.code));
  } else if (!key.extended) {
    step = Control(key.code);
  } else {
    step = Extended(key.code);
  }
  // Set after the handlers, which return a whole new step.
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
    // In the last column the cursor stays: "abcd" in a field of 5 takes e at 5 and remains at 5.
    if (pos_ < maxLen_) ++pos_;
    return Draws(Text::kFromStart, true);
  }
  // Kept before the cursor moves on, because the drawing needs the cell that was written.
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
    // Stepping left first makes the shared erase take the character before the cursor.
    --pos_;
    EraseAtPos();
    return Draws(Text::kFromStartAndBlank, true);
  }
  if (code == key::kEsc) {
    text_ = initial_;
    // The restored text may have fewer clusters than the edited one.
    if (kind_ == FieldText::kUtf8) pos_ = std::min(pos_, length() + 1);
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

LineEditStep LineEdit::PressUtf8(KeyCode key, char32_t typed) {
  // Control codes are left out, as code page 437 has glyphs for them too and Backspace or Esc
  // would become text.
  if (!key.extended && typed == 0 && key.code >= 0x20 && key.code != 0x7F) typed = GlyphOf(key.code);
  const bool typing = !key.extended && typed != 0 && IsTypable(typed);
  const bool replaces = firstKey_ && typing;
  firstKey_ = false;
  if (replaces) {
    text_.clear();
    pos_ = 1;
  }
  LineEditStep step;
  if (typing) {
    step = TypeUtf8(typed);
  } else if (!key.extended) {
    step = Control(key.code);
  } else {
    step = ExtendedUtf8(key.code);
  }
  step.draw.blankField = replaces;
  step.ends = Ends(key);
  return step;
}

LineEditStep LineEdit::TypeUtf8(char32_t c) {
  std::string typed;
  AppendCodePoint(typed, c);
  const std::string_view text = text_.view();
  const std::size_t at = ClusterOffset(pos_);
  // Typing over drops the whole cluster at the cursor, accents included; at the end of the text it
  // appends.
  const bool over = !insertMode_ && pos_ <= ClusterCount();
  const std::size_t rest = over ? ClusterOffset(pos_ + 1) : at;
  const std::string edited = std::string(text.substr(0, at)) + typed + std::string(text.substr(rest));
  // Tested on a copy, so a refusal leaves the text as it was. Typing a wide character over the a
  // of "abcd" in 4 cells needs 5 and is refused.
  if (edited.size() > LineText::kCapacity || TextWidth(edited) > maxLen_) return {};
  text_.assign(edited);
  // The cursor goes after the cluster that took the character (an accent
  // joins the letter before it).
  const std::size_t typedEnd = at + typed.size();
  // Counts the clusters that begin before the typed bytes end. An accent typed after e joins it,
  // giving one cluster and position 2; an x there gives two and position 3.
  ClusterReader reader(text_.view());
  TextCluster cluster;
  int holder = 0;
  while (reader.Next(cluster) && cluster.begin < typedEnd) ++holder;
  pos_ = CanStandAt(holder + 1) ? holder + 1 : std::max(holder, 1);
  return Draws(Text::kFromStartPadded, true);
}

LineEditStep LineEdit::ExtendedUtf8(std::uint8_t code) {
  switch (code) {
    case scan::kRight:
      if (pos_ > length() || !CanStandAt(pos_ + 1)) return {};
      ++pos_;
      return Moves();
    case scan::kEnd: {
      const int count = length();
      pos_ = CanStandAt(count + 1) ? count + 1 : std::max(count, 1);
      return Moves();
    }
    default:
      return Extended(code);
  }
}

void LineEdit::EraseAtPos() {
  if (pos_ > length()) return;
  if (kind_ == FieldText::kUtf8) {
    std::string rest(text_.view());
    const std::size_t at = ClusterOffset(pos_);
    // Removes the letter and its accents together, so no accent is left to join the text before
    // it.
    rest.erase(at, ClusterOffset(pos_ + 1) - at);
    text_.assign(rest);
    pos_ = std::min(pos_, length() + 1);
    return;
  }
  std::string rest(text_.view());
  rest.erase(static_cast<std::size_t>(pos_ - 1), 1);
  text_.assign(rest);
}

}  // namespace selfdoc
