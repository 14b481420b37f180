#pragma once
// The PC key codes, named once. The program reads every key in PC form: an
// ordinary key is its character, an extended key (cursor and function keys,
// Alt combinations) the scan code of the PC keyboard with the extended flag.

#include <compare>
#include <cstddef>
#include <cstdint>

namespace selfdoc {

// A key as the program reads it: the character of an ordinary key, or the
// scan code of an extended key when extended is set.
struct KeyCode {
  std::uint8_t code = 0;
  bool extended = false;
  friend auto operator<=>(const KeyCode&, const KeyCode&) = default;
};

// An ordinary key by its character, an extended key by its scan code.
constexpr KeyCode Ordinary(std::uint8_t code) { return {code, false}; }
constexpr KeyCode Extended(std::uint8_t scanCode) { return {scanCode, true}; }

// Ordinary keys without a printable character: their control codes.
namespace key {
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlL = 12;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlS = 19;
inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace key

// Scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kAltC = 0x2E;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kKeypad5 = 0x4C;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;

inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPgDn = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kCtrlPgUp = 0x84;
inline constexpr std::uint8_t kCtrlUp = 0x8D;
inline constexpr std::uint8_t kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlIns = 0x92;
inline constexpr std::uint8_t kCtrlDel = 0x93;

inline constexpr std::uint8_t kAltHome = 0x97;
inline constexpr std::uint8_t kAltUp = 0x98;
inline constexpr std::uint8_t kAltPgUp = 0x99;
inline constexpr std::uint8_t kAltLeft = 0x9B;
inline constexpr std::uint8_t kAltRight = 0x9D;
inline constexpr std::uint8_t kAltEnd = 0x9F;
inline constexpr std::uint8_t kAltDown = 0xA0;
inline constexpr std::uint8_t kAltPgDn = 0xA1;
inline constexpr std::uint8_t kAltIns = 0xA2;
inline constexpr std::uint8_t kAltDel = 0xA3;

// Alt with a letter or a digit-row key: the scan codes of the keyboard's rows
// run on from these (Q W E ..., A S D ..., Z X C ..., 1 2 3 ... - =).
inline constexpr std::uint8_t kAltTopRow = 0x10;
inline constexpr std::uint8_t kAltHomeRow = 0x1E;
inline constexpr std::uint8_t kAltBottomRow = 0x2C;
inline constexpr std::uint8_t kAltDigitRow = 0x78;

// Function key n (1 to 12), alone or with Shift, Ctrl or Alt. F1 to F10 run
// on from 3Bh, 54h, 5Eh and 68h; F11 and F12 came later and sit at 85h..8Ch.
enum class Modifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };
constexpr std::uint8_t FunctionKey(int n, Modifier modifier = Modifier::kNone) {
  constexpr std::uint8_t kFirstOfTen[] = {0x3B, 0x54, 0x5E, 0x68};
  constexpr std::uint8_t kEleventh[] = {0x85, 0x87, 0x89, 0x8B};
  const auto m = static_cast<std::size_t>(modifier);
  return static_cast<std::uint8_t>(n <= 10 ? kFirstOfTen[m] + n - 1 : kEleventh[m] + n - 11);
}

inline constexpr std::uint8_t kF1 = FunctionKey(1);
inline constexpr std::uint8_t kF10 = FunctionKey(10);
inline constexpr std::uint8_t kShiftF1 = FunctionKey(1, Modifier::kShift);
inline constexpr std::uint8_t kShiftF3 = FunctionKey(3, Modifier::kShift);
}  // namespace scan

}  // namespace selfdoc
