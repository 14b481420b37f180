#include "platform/host/key_table.h"

#include <string_view>

#include "platform/ascii_case.h"

namespace selfdoc {
namespace {

using scan::FunctionKey;
constexpr scan::Modifier kShift = scan::Modifier::kShift;
constexpr scan::Modifier kCtrl = scan::Modifier::kCtrl;
constexpr scan::Modifier kAlt = scan::Modifier::kAlt;

// Capability, xterm fallbacks, PC code, name. Shifted cursor keys read like
// the plain ones, as on the PC; the function keys follow xterm's numbering
// (kf13.. Shift, kf25.. Ctrl, kf49.. Alt), which terminfo entries share.
constexpr KeyTableEntry kKeys[] = {
    {"kcuu1", {"\033[A", "\033OA"}, Extended(scan::kUp), "Up"},
    {"kcud1", {"\033[B", "\033OB"}, Extended(scan::kDown), "Down"},
    {"kcub1", {"\033[D", "\033OD"}, Extended(scan::kLeft), "Left"},
    {"kcuf1", {"\033[C", "\033OC"}, Extended(scan::kRight), "Right"},
    {"khome", {"\033[H", "\033OH", "\033[1~"}, Extended(scan::kHome), "Home"},
    {"kend", {"\033[F", "\033OF", "\033[4~"}, Extended(scan::kEnd), "End"},
    {"kpp", {"\033[5~"}, Extended(scan::kPgUp), "PgUp"},
    {"knp", {"\033[6~"}, Extended(scan::kPgDn), "PgDn"},
    {"kich1", {"\033[2~"}, Extended(scan::kIns), "Ins"},
    {"kdch1", {"\033[3~"}, Extended(scan::kDel), "Del"},
    {"ka1", {}, Extended(scan::kHome), "Keypad Home"},
    {"ka3", {}, Extended(scan::kPgUp), "Keypad PgUp"},
    {"kb2", {"\033OE", "\033[E"}, Extended(scan::kKeypad5), "Keypad 5"},
    {"kc1", {}, Extended(scan::kEnd), "Keypad End"},
    {"kc3", {}, Extended(scan::kPgDn), "Keypad PgDn"},
    {"kri", {"\033[1;2A"}, Extended(scan::kUp), "Shift-Up"},
    {"kind", {"\033[1;2B"}, Extended(scan::kDown), "Shift-Down"},
    {"kLFT", {"\033[1;2D"}, Extended(scan::kLeft), "Shift-Left"},
    {"kRIT", {"\033[1;2C"}, Extended(scan::kRight), "Shift-Right"},
    {"kHOM", {"\033[1;2H"}, Extended(scan::kHome), "Shift-Home"},
    {"kEND", {"\033[1;2F"}, Extended(scan::kEnd), "Shift-End"},
    {"kPRV", {"\033[5;2~"}, Extended(scan::kPgUp), "Shift-PgUp"},
    {"kNXT", {"\033[6;2~"}, Extended(scan::kPgDn), "Shift-PgDn"},
    {"kIC", {"\033[2;2~"}, Extended(scan::kIns), "Shift-Ins"},
    {"kDC", {"\033[3;2~"}, Extended(scan::kDel), "Shift-Del"},
    {"kLFT5", {"\033[1;5D"}, Extended(scan::kCtrlLeft), "Ctrl-Left"},
    {"kRIT5", {"\033[1;5C"}, Extended(scan::kCtrlRight), "Ctrl-Right"},
    {"kUP5", {"\033[1;5A"}, Extended(scan::kCtrlUp), "Ctrl-Up"},
    {"kDN5", {"\033[1;5B"}, Extended(scan::kCtrlDown), "Ctrl-Down"},
    {"kHOM5", {"\033[1;5H"}, Extended(scan::kCtrlHome), "Ctrl-Home"},
    {"kEND5", {"\033[1;5F"}, Extended(scan::kCtrlEnd), "Ctrl-End"},
    {"kPRV5", {"\033[5;5~"}, Extended(scan::kCtrlPgUp), "Ctrl-PgUp"},
    {"kNXT5", {"\033[6;5~"}, Extended(scan::kCtrlPgDn), "Ctrl-PgDn"},
    {"kIC5", {"\033[2;5~"}, Extended(scan::kCtrlIns), "Ctrl-Ins"},
    {"kDC5", {"\033[3;5~"}, Extended(scan::kCtrlDel), "Ctrl-Del"},
    {"kLFT3", {"\033[1;3D"}, Extended(scan::kAltLeft), "Alt-Left"},
    {"kRIT3", {"\033[1;3C"}, Extended(scan::kAltRight), "Alt-Right"},
    {"kUP3", {"\033[1;3A"}, Extended(scan::kAltUp), "Alt-Up"},
    {"kDN3", {"\033[1;3B"}, Extended(scan::kAltDown), "Alt-Down"},
    {"kHOM3", {"\033[1;3H"}, Extended(scan::kAltHome), "Alt-Home"},
    {"kEND3", {"\033[1;3F"}, Extended(scan::kAltEnd), "Alt-End"},
    {"kPRV3", {"\033[5;3~"}, Extended(scan::kAltPgUp), "Alt-PgUp"},
    {"kNXT3", {"\033[6;3~"}, Extended(scan::kAltPgDn), "Alt-PgDn"},
    {"kIC3", {"\033[2;3~"}, Extended(scan::kAltIns), "Alt-Ins"},
    {"kDC3", {"\033[3;3~"}, Extended(scan::kAltDel), "Alt-Del"},
    {"kcbt", {"\033[Z"}, Extended(scan::kShiftTab), "Shift-Tab"},
    {"kbs", {}, {key::kBackspace, false}, "Backspace"},
    {"kent", {"\033OM"}, {key::kEnter, false}, "Enter"},
    {"kf1", {"\033OP", "\033[11~"}, Extended(FunctionKey(1)), "F1"},
    {"kf2", {"\033OQ", "\033[12~"}, Extended(FunctionKey(2)), "F2"},
    {"kf3", {"\033OR", "\033[13~"}, Extended(FunctionKey(3)), "F3"},
    {"kf4", {"\033OS", "\033[14~"}, Extended(FunctionKey(4)), "F4"},
    {"kf5", {"\033[15~"}, Extended(FunctionKey(5)), "F5"},
    {"kf6", {"\033[17~"}, Extended(FunctionKey(6)), "F6"},
    {"kf7", {"\033[18~"}, Extended(FunctionKey(7)), "F7"},
    {"kf8", {"\033[19~"}, Extended(FunctionKey(8)), "F8"},
    {"kf9", {"\033[20~"}, Extended(FunctionKey(9)), "F9"},
    {"kf10", {"\033[21~"}, Extended(FunctionKey(10)), "F10"},
    {"kf11", {"\033[23~"}, Extended(FunctionKey(11)), "F11"},
    {"kf12", {"\033[24~"}, Extended(FunctionKey(12)), "F12"},
    {"kf13", {"\033[1;2P"}, Extended(FunctionKey(1, kShift)), "Shift-F1"},
    {"kf14", {"\033[1;2Q"}, Extended(FunctionKey(2, kShift)), "Shift-F2"},
    {"kf15", {"\033[1;2R"}, Extended(FunctionKey(3, kShift)), "Shift-F3"},
    {"kf16", {"\033[1;2S"}, Extended(FunctionKey(4, kShift)), "Shift-F4"},
    {"kf17", {"\033[15;2~"}, Extended(FunctionKey(5, kShift)), "Shift-F5"},
    {"kf18", {"\033[17;2~"}, Extended(FunctionKey(6, kShift)), "Shift-F6"},
    {"kf19", {"\033[18;2~"}, Extended(FunctionKey(7, kShift)), "Shift-F7"},
    {"kf20", {"\033[19;2~"}, Extended(FunctionKey(8, kShift)), "Shift-F8"},
    {"kf21", {"\033[20;2~"}, Extended(FunctionKey(9, kShift)), "Shift-F9"},
    {"kf22", {"\033[21;2~"}, Extended(FunctionKey(10, kShift)), "Shift-F10"},
    {"kf23", {"\033[23;2~"}, Extended(FunctionKey(11, kShift)), "Shift-F11"},
    {"kf24", {"\033[24;2~"}, Extended(FunctionKey(12, kShift)), "Shift-F12"},
    {"kf25", {"\033[1;5P"}, Extended(FunctionKey(1, kCtrl)), "Ctrl-F1"},
    {"kf26", {"\033[1;5Q"}, Extended(FunctionKey(2, kCtrl)), "Ctrl-F2"},
    {"kf27", {"\033[1;5R"}, Extended(FunctionKey(3, kCtrl)), "Ctrl-F3"},
    {"kf28", {"\033[1;5S"}, Extended(FunctionKey(4, kCtrl)), "Ctrl-F4"},
    {"kf29", {"\033[15;5~"}, Extended(FunctionKey(5, kCtrl)), "Ctrl-F5"},
    {"kf30", {"\033[17;5~"}, Extended(FunctionKey(6, kCtrl)), "Ctrl-F6"},
    {"kf31", {"\033[18;5~"}, Extended(FunctionKey(7, kCtrl)), "Ctrl-F7"},
    {"kf32", {"\033[19;5~"}, Extended(FunctionKey(8, kCtrl)), "Ctrl-F8"},
    {"kf33", {"\033[20;5~"}, Extended(FunctionKey(9, kCtrl)), "Ctrl-F9"},
    {"kf34", {"\033[21;5~"}, Extended(FunctionKey(10, kCtrl)), "Ctrl-F10"},
    {"kf35", {"\033[23;5~"}, Extended(FunctionKey(11, kCtrl)), "Ctrl-F11"},
    {"kf36", {"\033[24;5~"}, Extended(FunctionKey(12, kCtrl)), "Ctrl-F12"},
    {"kf49", {"\033[1;3P"}, Extended(FunctionKey(1, kAlt)), "Alt-F1"},
    {"kf50", {"\033[1;3Q"}, Extended(FunctionKey(2, kAlt)), "Alt-F2"},
    {"kf51", {"\033[1;3R"}, Extended(FunctionKey(3, kAlt)), "Alt-F3"},
    {"kf52", {"\033[1;3S"}, Extended(FunctionKey(4, kAlt)), "Alt-F4"},
    {"kf53", {"\033[15;3~"}, Extended(FunctionKey(5, kAlt)), "Alt-F5"},
    {"kf54", {"\033[17;3~"}, Extended(FunctionKey(6, kAlt)), "Alt-F6"},
    {"kf55", {"\033[18;3~"}, Extended(FunctionKey(7, kAlt)), "Alt-F7"},
    {"kf56", {"\033[19;3~"}, Extended(FunctionKey(8, kAlt)), "Alt-F8"},
    {"kf57", {"\033[20;3~"}, Extended(FunctionKey(9, kAlt)), "Alt-F9"},
    {"kf58", {"\033[21;3~"}, Extended(FunctionKey(10, kAlt)), "Alt-F10"},
    {"kf59", {"\033[23;3~"}, Extended(FunctionKey(11, kAlt)), "Alt-F11"},
    {"kf60", {"\033[24;3~"}, Extended(FunctionKey(12, kAlt)), "Alt-F12"},
};

// The PC keyboard's letter rows and its digit row, in the order of their
// scan codes under Alt.
constexpr std::string_view kTopRow = "QWERTYUIOP";
constexpr std::string_view kHomeRow = "ASDFGHJKL";
constexpr std::string_view kBottomRow = "ZXCVBNM";
constexpr std::string_view kDigitRow = "1234567890-=";

std::optional<std::uint8_t> FindInRow(std::string_view row, char c, std::uint8_t first) {
  const auto at = row.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(first + at);
}

}  // namespace

std::span<const KeyTableEntry> KeyTable() { return kKeys; }

std::optional<std::uint8_t> AltScanCode(char32_t ch) {
  if (ch < 0x80) ch = AsciiUpper(static_cast<std::uint8_t>(ch));
  if (ch < 0x21 || ch > 0x7E) return std::nullopt;
  const char c = static_cast<char>(ch);
  if (auto code = FindInRow(kTopRow, c, scan::kAltTopRow)) return code;
  if (auto code = FindInRow(kHomeRow, c, scan::kAltHomeRow)) return code;
  if (auto code = FindInRow(kBottomRow, c, scan::kAltBottomRow)) return code;
  return FindInRow(kDigitRow, c, scan::kAltDigitRow);
}

}  // namespace selfdoc
