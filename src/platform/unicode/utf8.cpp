/*
 * Reads and repairs UTF-8 on top of NextUtf8, turning its failures into U+FFFD. DecodeUtf8At
 * reports at least one byte taken even then, which is what lets loops that advance by its length
 * reach the end. ValidUtf8 checks the whole text first and rebuilds it only when something is bad.
 */
#include "platform/unicode/utf8.h"

#include <optional>

#include "platform/cp437.h"

namespace selfdoc {

DecodedCodePoint DecodeUtf8At(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t position = at;
  const std::optional<char32_t> c = NextUtf8(text, position);
  if (c) return {*c, position - at};
  // NextUtf8 stops after the lead byte or after the continuation bytes that
  // fitted; a run never ends inside the next character.
  return {kReplacementCharacter, position > at ? position - at : 1};
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    std::size_t position = at;
    if (!NextUtf8(text, position)) return false;
    at = position;
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  // A bad run of one byte grows to the three bytes of U+FFFD, so 8 spare bytes cover four such
  // runs before the string has to grow.
  out.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCodePoint decoded = DecodeUtf8At(text, at);
    AppendCodePoint(out, decoded.ch);
    at += decoded.length;
  }
  return out;
}

void AppendCodePoint(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
  AppendUtf8(out, c);
}

}  // namespace selfdoc
