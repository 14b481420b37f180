/*
 * Rewrites text one decoded character at a time into a single output string. A byte that does not
 * decode is spelled in hex; a decoded character goes through range tests in ascending order, and
 * the first that matches decides its spelling.
 */
#include "platform/message_quote.h"

#include <cstdio>
#include <optional>

#include "platform/cp437.h"

namespace selfdoc {

namespace {

// The characters that change how a terminal lays out or orders a line
// without showing anything: Unicode's format characters and the two
// separators.
bool IsFormatCharacter(char32_t c) {
  return c == 0x00AD || (c >= 0x0600 && c <= 0x0605) || c == 0x061C || c == 0x06DD || c == 0x070F ||
         c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
         (c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F);
}

void AppendCodePoint(std::string& out, char32_t c) {
  // At least four digits, more when needed: U+00AD, but U+1D173. Eight digits at most, so 16 bytes
  // always hold it.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  out += text;
}

}  // namespace

std::string QuotedForMessage(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    const std::optional<char32_t> decoded = NextUtf8(text, position);
    if (!decoded) {
      char hex[8];
      // The cast keeps a negative char from widening to FFFFFFxx.
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[start]));
      out += hex;
      // Go on one byte after the bad one, so that a good character behind a broken lead byte is
      // still read.
      position = start + 1;
      continue;
    }
    const char32_t c = *decoded;
    if (c < 0x20 || c == 0x7F) {
      out.push_back('^');
      // ESC is 1Bh, and 1Bh + 40h is '['. DEL lies outside that scheme.
      out.push_back(c == 0x7F ? '?' : static_cast<char>(c + 0x40));
    } else if (c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else if (!utf8 || c < 0xA0 || IsFormatCharacter(c)) {
      AppendCodePoint(out, c);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace selfdoc
