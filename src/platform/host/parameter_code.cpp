/*
 * Writes a terminal code with one or two numbers, either piece by piece or through
 * terminfo::Expand. The constructor decides which way once; Size and AppendTo then follow that
 * choice and must agree on the length.
 */
#include "platform/host/parameter_code.h"

#include <charconv>

#include "platform/host/terminfo.h"

namespace selfdoc {
namespace {

constexpr std::string_view kIntroducer = "\033[";

// Moves text past prefix only on a match, so a failed try leaves it ready for the next one.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Counts the minus sign too: -12 starts at 2 and ends at 3.
std::size_t Digits(int value) {
  std::size_t digits = value < 0 ? 2 : 1;
  for (int rest = value < 0 ? -value : value; rest >= 10; rest /= 10) ++digits;
  return digits;
}

void AppendNumber(std::string& out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

ParameterCode::ParameterCode(std::string capability) : capability_(std::move(capability)) {
  // ESC [, then %i (both parameters from 1), %p1%d, optionally ;%p2%d, and
  // one final byte of a control sequence.
  std::string_view form = capability_;
  if (!TakePrefix(form, kIntroducer)) return;
  const bool increment = TakePrefix(form, "%i");
  if (!TakePrefix(form, "%p1%d")) return;
  const bool two = TakePrefix(form, ";%p2%d");
  // The members are set only after the whole string has matched, so any other form leaves final_
  // at 0 and goes through the interpreter.
  if (form.size() != 1 || form[0] < '@' || form[0] > '~') return;
  final_ = form[0];
  twoParameters_ = two;
  increment_ = increment;
}

const std::string& ParameterCode::Interpreted(int a, int b) const {
  const std::uint32_t key = (static_cast<std::uint32_t>(a & 0xFFFF) << 16) | static_cast<std::uint32_t>(b & 0xFFFF);
  const auto found = interpreted_.find(key);
  if (found != interpreted_.end()) return found->second;
  // The reference outlives later insertions, since an unordered_map does not move its elements
  // when it grows.
  return interpreted_.emplace(key, terminfo::Expand(capability_, a, b)).first->second;
}

std::size_t ParameterCode::Size(int a, int b) const {
  if (empty()) return 0;
  if (!direct()) return Interpreted(a, b).size();
  const int add = increment_ ? 1 : 0;
  // With increment, (4, 9) gives "ESC [ 5 ; 10 H": 2 + 1 + 1, then 1 + 2, so 7 bytes.
  std::size_t size = kIntroducer.size() + Digits(a + add) + 1;
  if (twoParameters_) size += 1 + Digits(b + add);
  return size;
}

void ParameterCode::AppendTo(std::string& out, int a, int b) const {
  if (empty()) return;
  if (!direct()) {
    out += Interpreted(a, b);
    return;
  }
  const int add = increment_ ? 1 : 0;
  out += kIntroducer;
  AppendNumber(out, a + add);
  if (twoParameters_) {
    out += ';';
    AppendNumber(out, b + add);
  }
  out += final_;
}

}  // namespace selfdoc
