#include "platform/host/capability_padding.h"

#include <cctype>

namespace selfdoc {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The length of a padding mark at text's start ("$<" a delay, optionally
// "*" and "/", ">"), or 0 when it is not one.
std::size_t PaddingMark(std::string_view text) {
  if (text.size() < 4 || text[0] != '$' || text[1] != '<') return 0;
  std::size_t at = 2;
  const std::size_t digits = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at;
  }
  if (at == digits || (at == digits + 1 && text[digits] == '.')) return 0;
  while (at < text.size() && (text[at] == '*' || text[at] == '/')) ++at;
  return at < text.size() && text[at] == '>' ? at + 1 : 0;
}

}  // namespace

std::string WithoutPadding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t mark = PaddingMark(text.substr(at)); mark > 0) {
      at += mark;
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace selfdoc
