#pragma once
// A length-prefixed string of at most N characters. Appends that would grow it
// past N are cut, never overflowed: the document format and the screen both
// rely on these limits.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

template <std::size_t N>
class BoundedString {
  static_assert(N <= 255, "a length byte holds at most 255");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr BoundedString() = default;
  constexpr BoundedString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose

  constexpr void assign(std::string_view text) {
    length_ = 0;
    append(text);
  }
  constexpr void append(std::string_view text) {
    const std::size_t room = N - length_;
    const std::size_t take = std::min(room, text.size());
    for (std::size_t i = 0; i < take; ++i) chars_[length_ + i] = text[i];
    length_ = static_cast<std::uint8_t>(length_ + take);
  }
  constexpr void push_back(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  // Appends count copies of c, as far as they fit.
  constexpr void append(std::size_t count, char c) {
    for (std::size_t i = 0; i < count && length_ < N; ++i) chars_[length_++] = c;
  }
  constexpr void resize(std::size_t length, char fill = ' ') {
    length = std::min(length, N);
    for (std::size_t i = length_; i < length; ++i) chars_[i] = fill;
    length_ = static_cast<std::uint8_t>(length);
  }
  constexpr void clear() { length_ = 0; }

  constexpr std::size_t size() const { return length_; }
  constexpr std::size_t length() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }
  constexpr char back() const { return chars_[length_ - 1]; }
  constexpr void pop_back() {
    if (length_ > 0) --length_;
  }
  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(view()); }

  friend constexpr bool operator==(const BoundedString& a, const BoundedString& b) {
    return a.view() == b.view();
  }
  friend constexpr bool operator==(const BoundedString& a, std::string_view b) { return a.view() == b; }

 private:
  std::uint8_t length_ = 0;
  std::array<char, N> chars_{};
};

// The longest text any routine hands around: a decoded line, a prompt answer.
using LineText = BoundedString<255>;

}  // namespace selfdoc
