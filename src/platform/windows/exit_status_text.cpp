#include "platform/windows/exit_status_text.h"

#include <cstdio>

namespace selfdoc {

namespace {

// Severity (the top two bits) other than success: not an exit code a program
// chose.
constexpr std::uint32_t kStatusBits = 0xC0000000u;

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n.");
  return last == std::string_view::npos || last < first ? std::string_view{} : text.substr(first, last - first + 1);
}

}  // namespace

std::string StatusCodeText(std::uint32_t code) {
  if ((code & kStatusBits) == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::string StatusNameOf(std::string_view systemMessage) {
  const std::string_view message = Trimmed(systemMessage);
  // The pause line is code page 437: a name in another script is left out.
  for (const char c : message) {
    if (static_cast<unsigned char>(c) >= 0x80) return {};
  }
  if (message.empty()) return {};
  if (message.front() == '{') {
    const std::size_t close = message.find('}');
    if (close != std::string_view::npos) return std::string(Trimmed(message.substr(1, close - 1)));
  }
  const std::size_t end = message.find_first_of(".\r\n");
  return std::string(Trimmed(message.substr(0, end)));
}

}  // namespace selfdoc
