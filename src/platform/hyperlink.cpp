// The escaping of outside addresses for the status row and for OSC 8.

#include "platform/hyperlink.h"

#include <cstdint>

namespace selfdoc {

namespace {

bool IsC0OrDelete(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// The length of the UTF-8 character at text[i] when one starts there whole,
// else 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                            : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// The address's bytes without its controls: C0 and DEL, C1 as UTF-8 writes
// it (C2 80 .. C2 9F), and any byte 80h..9Fh that is not part of a UTF-8
// character (which an eight-bit terminal reads as CSI, OSC or ST).
std::string WithoutControls(std::string_view address) {
  std::string kept;
  kept.reserve(address.size());
  for (std::size_t i = 0; i < address.size();) {
    const auto b = static_cast<std::uint8_t>(address[i]);
    if (const std::size_t length = Utf8Length(address, i); length > 0) {
      const bool c1 = b == 0xC2 && static_cast<std::uint8_t>(address[i + 1]) <= 0x9F;
      if (!c1) kept.append(address.substr(i, length));
      i += length;
      continue;
    }
    if (!IsC0OrDelete(b) && !(b >= 0x80 && b <= 0x9F)) kept += address[i];
    ++i;
  }
  return kept;
}

}  // namespace

std::string PrintableAddress(std::string_view address) { return WithoutControls(address); }

std::string Osc8Start(std::string_view address) {
  if (address.size() > kMaxHyperlinkAddress) return {};
  const std::string kept = WithoutControls(address);
  if (kept.empty()) return {};
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string sequence = "\x1b]8;;";
  for (const char c : kept) {
    const auto b = static_cast<std::uint8_t>(c);
    // Only the printable ASCII goes as it is (a blank percent-encoded too).
    if (b > 0x20 && b < 0x7F) {
      sequence += c;
    } else {
      sequence += '%';
      sequence += kHex[b >> 4];
      sequence += kHex[b & 0x0F];
    }
  }
  sequence += "\x1b\\";
  return sequence;
}

}  // namespace selfdoc
