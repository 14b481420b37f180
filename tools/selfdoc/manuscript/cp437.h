#pragma once
// Code page 437 and UTF-8: manuscripts are written in Unicode, documents store
// one byte per character. Every byte has the glyph the PC shows for it, also
// the control bytes 0x01..0x1F and 0x7F.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace selfdoc::authoring {

// The Unicode code point of the glyph for byte b (0 for byte 0, which has none).
char32_t Cp437ToUnicode(std::uint8_t b);

// UTF-8 reading and writing, and the glyph lookup, are the platform's.
using selfdoc::AppendUtf8;
using selfdoc::NextUtf8;
using selfdoc::UnicodeToCp437;

// "U+2665" for messages.
std::string CodePointName(char32_t c);

}  // namespace selfdoc::authoring
