#pragma once
// Substrings of 1 to 6 characters as 64-bit keys, and a flat hash table from
// key to value: the packer looks up every substring of the text many times,
// so a lookup must cost a multiply and a probe, not an allocation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

// Character k in bits 8k..8k+7, the length in bits 48..55; never 0.
using SubstringKey = std::uint64_t;
inline constexpr std::size_t kMaxKeyLength = 6;

inline SubstringKey KeyOf(std::string_view text) {
  SubstringKey key = SubstringKey{text.size()} << 48;
  for (std::size_t k = 0; k < text.size(); ++k) key |= SubstringKey{static_cast<std::uint8_t>(text[k])} << (8 * k);
  return key;
}

// The key of the characters in `characters` (bits 0..47) taken as length long.
inline SubstringKey KeyWithLength(std::uint64_t characters, std::size_t length) {
  return (SubstringKey{length} << 48) | characters;
}

inline std::size_t KeyLength(SubstringKey key) { return static_cast<std::size_t>(key >> 48); }

inline std::string TextOfKey(SubstringKey key) {
  std::string text(KeyLength(key), '\0');
  for (std::size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>((key >> (8 * k)) & 0xFF);
  return text;
}

// Open addressing with linear probing; keys are never removed (a table is
// built anew instead).
template <typename Value>
class SubstringTable {
 public:
  explicit SubstringTable(std::size_t expected = 16) { Reserve(expected); }

  Value* Find(SubstringKey key) {
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) return &values_[slot];
      if (keys_[slot] == 0) return nullptr;
    }
  }
  const Value* Find(SubstringKey key) const { return const_cast<SubstringTable*>(this)->Find(key); }
  bool Contains(SubstringKey key) const { return Find(key) != nullptr; }

  // The value of key, default-made when key is new.
  Value& operator[](SubstringKey key) {
    std::size_t slot = Slot(key);
    for (; keys_[slot] != 0; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) return values_[slot];
    }
    if (2 * (size_ + 1) > keys_.size()) {
      Reserve(2 * keys_.size());
      return (*this)[key];
    }
    keys_[slot] = key;
    ++size_;
    return values_[slot];
  }

  std::size_t size() const { return size_; }

  // Calls f(key, value) for every key, in no particular order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
      if (keys_[slot] != 0) f(keys_[slot], values_[slot]);
    }
  }

 private:
  std::size_t Slot(SubstringKey key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
  }
  void Reserve(std::size_t count) {
    std::size_t capacity = 16;
    int bits = 4;
    while (capacity < 2 * count) {
      capacity *= 2;
      ++bits;
    }
    if (capacity <= keys_.size()) return;
    std::vector<SubstringKey> oldKeys = std::move(keys_);
    std::vector<Value> oldValues = std::move(values_);
    keys_.assign(capacity, 0);
    values_.assign(capacity, Value{});
    mask_ = capacity - 1;
    shift_ = 64 - bits;
    size_ = 0;
    for (std::size_t slot = 0; slot < oldKeys.size(); ++slot) {
      if (oldKeys[slot] != 0) (*this)[oldKeys[slot]] = std::move(oldValues[slot]);
    }
  }

  std::vector<SubstringKey> keys_;
  std::vector<Value> values_;
  std::size_t mask_ = 0;
  int shift_ = 60;
  std::size_t size_ = 0;
};

}  // namespace selfdoc::authoring
