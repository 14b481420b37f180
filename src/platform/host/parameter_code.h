#pragma once
// A parameterised terminal code (a cursor move, a scroll, the scroll region)
// as the key path needs it: priced and written without the terminfo
// interpreter where the entry's string is the standard ANSI form
// ("ESC [ %i %p1%d ; %p2%d H" and its kin), which is checked once; otherwise
// through the interpreter, each result kept, so that a code once worked out
// costs a lookup and no allocation.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace selfdoc {

class ParameterCode {
 public:
  ParameterCode() = default;
  explicit ParameterCode(std::string capability);

  // The terminal lacks the capability.
  bool empty() const { return capability_.empty(); }
  // Written without the interpreter.
  bool direct() const { return final_ != 0; }

  // The length of the code for (a, b); 0 when it comes out empty.
  std::size_t Size(int a, int b = 0) const;
  // The length of the shortest code the ANSI form gives (one-digit
  // parameters); 0 when not written directly.
  std::size_t MinimumDirectSize() const { return !direct() ? 0 : twoParameters_ ? 6 : 4; }
  void AppendTo(std::string& out, int a, int b = 0) const;

 private:
  const std::string& Interpreted(int a, int b) const;

  std::string capability_;
  // The ANSI form: ESC [ a (; b) final, one added to each with increment.
  char final_ = 0;
  bool twoParameters_ = false;
  bool increment_ = false;
  mutable std::unordered_map<std::uint32_t, std::string> interpreted_;
};

}  // namespace selfdoc
