/*
 * Feeds bytes to libvterm and turns its screen state back into plain cells and cursor positions.
 * Feed parses the bytes, and property changes met on the way come back through OnProperty into the
 * two flags. Cells and cursor are read from libvterm at each call, so they show what has been fed
 * so far.
 */
#include "emulated_terminal.h"

#include <stdexcept>

#include "platform/host/colour_map.h"

namespace selfdoc::testing {
namespace {

int Colour(const VTermColor& colour, bool background) {
  // Tested first, since a default colour also carries an indexed or RGB type and would otherwise
  // pass for one.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return kDirectColour | colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns) : vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new");
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  callbacks_.settermprop = &EmulatedTerminal::OnProperty;
  // libvterm keeps both pointers, so the object must stay at one address.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  // Without this libvterm ignores switches to the alternate screen, and alternateScreen_ would
  // stay false.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// Frees the screen along with the terminal.
EmulatedTerminal::~EmulatedTerminal() { vterm_free(vterm_); }

int EmulatedTerminal::OnProperty(VTermProp property, VTermValue* value, void* self) {
  auto* terminal = static_cast<EmulatedTerminal*>(self);
  if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean != 0;
  if (property == VTERM_PROP_ALTSCREEN) terminal->alternateScreen_ = value->boolean != 0;
  return 1;
}

void EmulatedTerminal::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void EmulatedTerminal::Resize(int rows, int columns) { vterm_set_size(vterm_, rows, columns); }

EmulatedCell EmulatedTerminal::Cell(int x, int y) const {
  VTermScreenCell cell{};
  // Row comes first and counts from 0: Cell(3, 1) reads row 0, column 2.
  vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &cell);
  EmulatedCell out;
  if (cell.chars[0] != 0) out.ch = static_cast<char32_t>(cell.chars[0]);
  // A character filling the array has no terminating zero, hence the bound.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) out.chars.push_back(static_cast<char32_t>(cell.chars[i]));
  out.width = cell.width;
  out.fg = Colour(cell.fg, false);
  out.bg = Colour(cell.bg, true);
  out.bold = cell.attrs.bold != 0;
  out.underline = cell.attrs.underline != 0;
  out.blink = cell.attrs.blink != 0;
  out.reverse = cell.attrs.reverse != 0;
  return out;
}

int EmulatedTerminal::cursorX() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
  return at.col + 1;
}

int EmulatedTerminal::cursorY() const {
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
  return at.row + 1;
}

}  // namespace selfdoc::testing
