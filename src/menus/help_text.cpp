/*
 * Converts help lines to the single-byte text the screen draws. The encoding is settled once for
 * the whole batch, so one malformed line leaves every line as raw bytes. DecodeUtf8Line relies on
 * that earlier validation.
 */
#include "menus/help_text.h"

#include <algorithm>
#include <optional>

#include "platform/cp437.h"

namespace selfdoc {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

bool IsValidUtf8(const std::string& text) {
  std::size_t position = 0;
  while (position < text.size()) {
    if (!NextUtf8(text, position)) return false;
  }
  return true;
}

bool BeyondAscii(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

LineText DecodeUtf8Line(const std::string& text, bool firstLine) {
  LineText line;
  std::size_t position = 0;
  while (position < text.size() && line.size() < LineText::kCapacity) {
    // Dereferenced unchecked, so the text must have passed IsValidUtf8 first.
    const char32_t c = *NextUtf8(text, position);
    // The position is already past the character here; the mark takes three bytes, so only one at
    // the very start ends at 3.
    if (firstLine && position <= 3 && c == kByteOrderMark) continue;
    const std::optional<std::uint8_t> byte = UnicodeToCp437(c);
    line.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return line;
}

}  // namespace

std::vector<LineText> HelpLinesToCp437(const std::vector<std::string>& lines) {
  const bool anyBeyondAscii = std::any_of(lines.begin(), lines.end(), BeyondAscii);
  const bool utf8 = anyBeyondAscii && std::all_of(lines.begin(), lines.end(), IsValidUtf8);
  std::vector<LineText> shown;
  shown.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    shown.push_back(utf8 ? DecodeUtf8Line(lines[i], i == 0) : LineText(lines[i]));
  }
  return shown;
}

}  // namespace selfdoc
