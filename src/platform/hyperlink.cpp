// The escaping of outside addresses for the status row and for OSC 8.

#include "platform/hyperlink.h"

#include <cstdint>

namespace selfdoc {

namespace {

bool IsC0OrDelete(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// A C1 control as UTF-8 writes it: C2 80 .. C2 9F.
bool IsUtf8C1(std::string_view text, std::size_t i) {
  return static_cast<std::uint8_t>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<std::uint8_t>(text[i + 1]) >= 0x80 && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F;
}

// A C1 control byte on its own (not the tail of a UTF-8 character), which an
// eight-bit terminal reads as CSI, OSC or ST.
bool IsLoneC1(std::string_view text, std::size_t i) {
  const auto b = static_cast<std::uint8_t>(text[i]);
  if (b < 0x80 || b > 0x9F) return false;
  return i == 0 || static_cast<std::uint8_t>(text[i - 1]) < 0xC0;
}

// The address's bytes without its controls.
std::string WithoutControls(std::string_view address) {
  std::string kept;
  kept.reserve(address.size());
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (IsUtf8C1(address, i)) {
      ++i;
      continue;
    }
    if (IsC0OrDelete(static_cast<std::uint8_t>(address[i])) || IsLoneC1(address, i)) continue;
    kept += address[i];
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
