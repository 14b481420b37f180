#include "platform/unicode/case_fold.h"

#include <utf8proc.h>

#include "platform/unicode/utf8.h"

namespace selfdoc {

char32_t SimpleCaseFold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
  // utf8proc holds the full folding. Where that is one code point it is the
  // simple one too (status C); where it is more, the simple folding (status
  // S) is the letter's lowercase, which exists only for capitals and
  // title-case letters; the others (ß, ŉ, the ligatures) and İ, whose
  // lowercase is a plain i that CaseFolding.txt keeps for the Turkic
  // foldings, have none and stay.
  utf8proc_int32_t folded[4];
  utf8proc_int32_t boundary = 0;
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), folded, 4, UTF8PROC_CASEFOLD, &boundary);
  if (count == 1) return static_cast<char32_t>(folded[0]);
  if (count <= 0 || c == 0x130) return c;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  if (category != UTF8PROC_CATEGORY_LU && category != UTF8PROC_CATEGORY_LT) return c;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

void AppendFolded(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
      ++at;
      continue;
    }
    const DecodedCodePoint decoded = DecodeUtf8At(text, at);
    AppendCodePoint(out, SimpleCaseFold(decoded.ch));
    at += decoded.length;
  }
}

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(out, text);
  return out;
}

}  // namespace selfdoc
