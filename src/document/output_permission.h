#pragma once
// What the author lets the reader do with the text, as the document stores it
// in one byte: nothing, print, print and send any range to a file, or print
// and send the marked block only (of at most maxMarkedLines lines).

#include <cstdint>

namespace selfdoc {

enum class OutputPermission : std::uint8_t { kNone = 0, kPrint = 1, kFile = 2, kMarked = 3 };

inline constexpr std::uint8_t kHighestOutputPermission = 3;

// The permission a stored byte grants: a byte above 3 grants none.
constexpr OutputPermission OutputPermissionOf(std::uint8_t stored) {
  return stored > kHighestOutputPermission ? OutputPermission::kNone : static_cast<OutputPermission>(stored);
}

// P works under every permission but none.
constexpr bool MayPrint(OutputPermission permission) { return permission != OutputPermission::kNone; }
// T works where a range (or the marked block) may go to a file.
constexpr bool MaySendToFile(OutputPermission permission) {
  return permission == OutputPermission::kFile || permission == OutputPermission::kMarked;
}

}  // namespace selfdoc
