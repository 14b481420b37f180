#include "launch/marker_text.h"

#include "platform/unicode/cp437_text.h"

namespace selfdoc {

std::string MarkerTextInUtf8(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    // The bytes below 80h are ASCII in a name; only those above are the
    // code page's own letters.
    if (static_cast<unsigned char>(c) < 0x80) {
      text.push_back(c);
    } else {
      text += DecodeCp437(std::string_view(&c, 1));
    }
  }
  return text;
}

}  // namespace selfdoc
