/*
 * Gives the code point a byte is shown as, and the name of a code point for messages.
 */
#include "selfdoc/manuscript/cp437.h"

#include <cstdio>

namespace selfdoc::authoring {

char32_t Cp437ToUnicode(std::uint8_t b) { return b == 0 ? 0 : GlyphOf(b); }

std::string CodePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace selfdoc::authoring
