#include "platform/host/key_table.h"

#include <string_view>

namespace selfdoc {
namespace {

// Capability, xterm fallbacks, PC code, name. Shifted cursor keys read like
// the plain ones, as on the PC; the function keys follow xterm's numbering
// (kf13.. Shift, kf25.. Ctrl, kf49.. Alt), which terminfo entries share.
constexpr KeyTableEntry kKeys[] = {
    {"kcuu1", {"\033[A", "\033OA"}, {0x48, true}, "Up"},
    {"kcud1", {"\033[B", "\033OB"}, {0x50, true}, "Down"},
    {"kcub1", {"\033[D", "\033OD"}, {0x4B, true}, "Left"},
    {"kcuf1", {"\033[C", "\033OC"}, {0x4D, true}, "Right"},
    {"khome", {"\033[H", "\033OH", "\033[1~"}, {0x47, true}, "Home"},
    {"kend", {"\033[F", "\033OF", "\033[4~"}, {0x4F, true}, "End"},
    {"kpp", {"\033[5~"}, {0x49, true}, "PgUp"},
    {"knp", {"\033[6~"}, {0x51, true}, "PgDn"},
    {"kich1", {"\033[2~"}, {0x52, true}, "Ins"},
    {"kdch1", {"\033[3~"}, {0x53, true}, "Del"},
    {"ka1", {}, {0x47, true}, "Keypad Home"},
    {"ka3", {}, {0x49, true}, "Keypad PgUp"},
    {"kb2", {"\033OE", "\033[E"}, {0x4C, true}, "Keypad 5"},
    {"kc1", {}, {0x4F, true}, "Keypad End"},
    {"kc3", {}, {0x51, true}, "Keypad PgDn"},
    {"kri", {"\033[1;2A"}, {0x48, true}, "Shift-Up"},
    {"kind", {"\033[1;2B"}, {0x50, true}, "Shift-Down"},
    {"kLFT", {"\033[1;2D"}, {0x4B, true}, "Shift-Left"},
    {"kRIT", {"\033[1;2C"}, {0x4D, true}, "Shift-Right"},
    {"kHOM", {"\033[1;2H"}, {0x47, true}, "Shift-Home"},
    {"kEND", {"\033[1;2F"}, {0x4F, true}, "Shift-End"},
    {"kPRV", {"\033[5;2~"}, {0x49, true}, "Shift-PgUp"},
    {"kNXT", {"\033[6;2~"}, {0x51, true}, "Shift-PgDn"},
    {"kIC", {"\033[2;2~"}, {0x52, true}, "Shift-Ins"},
    {"kDC", {"\033[3;2~"}, {0x53, true}, "Shift-Del"},
    {"kLFT5", {"\033[1;5D"}, {0x73, true}, "Ctrl-Left"},
    {"kRIT5", {"\033[1;5C"}, {0x74, true}, "Ctrl-Right"},
    {"kUP5", {"\033[1;5A"}, {0x8D, true}, "Ctrl-Up"},
    {"kDN5", {"\033[1;5B"}, {0x91, true}, "Ctrl-Down"},
    {"kHOM5", {"\033[1;5H"}, {0x77, true}, "Ctrl-Home"},
    {"kEND5", {"\033[1;5F"}, {0x75, true}, "Ctrl-End"},
    {"kPRV5", {"\033[5;5~"}, {0x84, true}, "Ctrl-PgUp"},
    {"kNXT5", {"\033[6;5~"}, {0x76, true}, "Ctrl-PgDn"},
    {"kIC5", {"\033[2;5~"}, {0x92, true}, "Ctrl-Ins"},
    {"kDC5", {"\033[3;5~"}, {0x93, true}, "Ctrl-Del"},
    {"kLFT3", {"\033[1;3D"}, {0x9B, true}, "Alt-Left"},
    {"kRIT3", {"\033[1;3C"}, {0x9D, true}, "Alt-Right"},
    {"kUP3", {"\033[1;3A"}, {0x98, true}, "Alt-Up"},
    {"kDN3", {"\033[1;3B"}, {0xA0, true}, "Alt-Down"},
    {"kHOM3", {"\033[1;3H"}, {0x97, true}, "Alt-Home"},
    {"kEND3", {"\033[1;3F"}, {0x9F, true}, "Alt-End"},
    {"kPRV3", {"\033[5;3~"}, {0x99, true}, "Alt-PgUp"},
    {"kNXT3", {"\033[6;3~"}, {0xA1, true}, "Alt-PgDn"},
    {"kIC3", {"\033[2;3~"}, {0xA2, true}, "Alt-Ins"},
    {"kDC3", {"\033[3;3~"}, {0xA3, true}, "Alt-Del"},
    {"kcbt", {"\033[Z"}, {0x0F, true}, "Shift-Tab"},
    {"kbs", {}, {0x08, false}, "Backspace"},
    {"kent", {"\033OM"}, {0x0D, false}, "Enter"},
    {"kf1", {"\033OP", "\033[11~"}, {0x3B, true}, "F1"},
    {"kf2", {"\033OQ", "\033[12~"}, {0x3C, true}, "F2"},
    {"kf3", {"\033OR", "\033[13~"}, {0x3D, true}, "F3"},
    {"kf4", {"\033OS", "\033[14~"}, {0x3E, true}, "F4"},
    {"kf5", {"\033[15~"}, {0x3F, true}, "F5"},
    {"kf6", {"\033[17~"}, {0x40, true}, "F6"},
    {"kf7", {"\033[18~"}, {0x41, true}, "F7"},
    {"kf8", {"\033[19~"}, {0x42, true}, "F8"},
    {"kf9", {"\033[20~"}, {0x43, true}, "F9"},
    {"kf10", {"\033[21~"}, {0x44, true}, "F10"},
    {"kf11", {"\033[23~"}, {0x85, true}, "F11"},
    {"kf12", {"\033[24~"}, {0x86, true}, "F12"},
    {"kf13", {"\033[1;2P"}, {0x54, true}, "Shift-F1"},
    {"kf14", {"\033[1;2Q"}, {0x55, true}, "Shift-F2"},
    {"kf15", {"\033[1;2R"}, {0x56, true}, "Shift-F3"},
    {"kf16", {"\033[1;2S"}, {0x57, true}, "Shift-F4"},
    {"kf17", {"\033[15;2~"}, {0x58, true}, "Shift-F5"},
    {"kf18", {"\033[17;2~"}, {0x59, true}, "Shift-F6"},
    {"kf19", {"\033[18;2~"}, {0x5A, true}, "Shift-F7"},
    {"kf20", {"\033[19;2~"}, {0x5B, true}, "Shift-F8"},
    {"kf21", {"\033[20;2~"}, {0x5C, true}, "Shift-F9"},
    {"kf22", {"\033[21;2~"}, {0x5D, true}, "Shift-F10"},
    {"kf23", {"\033[23;2~"}, {0x87, true}, "Shift-F11"},
    {"kf24", {"\033[24;2~"}, {0x88, true}, "Shift-F12"},
    {"kf25", {"\033[1;5P"}, {0x5E, true}, "Ctrl-F1"},
    {"kf26", {"\033[1;5Q"}, {0x5F, true}, "Ctrl-F2"},
    {"kf27", {"\033[1;5R"}, {0x60, true}, "Ctrl-F3"},
    {"kf28", {"\033[1;5S"}, {0x61, true}, "Ctrl-F4"},
    {"kf29", {"\033[15;5~"}, {0x62, true}, "Ctrl-F5"},
    {"kf30", {"\033[17;5~"}, {0x63, true}, "Ctrl-F6"},
    {"kf31", {"\033[18;5~"}, {0x64, true}, "Ctrl-F7"},
    {"kf32", {"\033[19;5~"}, {0x65, true}, "Ctrl-F8"},
    {"kf33", {"\033[20;5~"}, {0x66, true}, "Ctrl-F9"},
    {"kf34", {"\033[21;5~"}, {0x67, true}, "Ctrl-F10"},
    {"kf35", {"\033[23;5~"}, {0x89, true}, "Ctrl-F11"},
    {"kf36", {"\033[24;5~"}, {0x8A, true}, "Ctrl-F12"},
    {"kf49", {"\033[1;3P"}, {0x68, true}, "Alt-F1"},
    {"kf50", {"\033[1;3Q"}, {0x69, true}, "Alt-F2"},
    {"kf51", {"\033[1;3R"}, {0x6A, true}, "Alt-F3"},
    {"kf52", {"\033[1;3S"}, {0x6B, true}, "Alt-F4"},
    {"kf53", {"\033[15;3~"}, {0x6C, true}, "Alt-F5"},
    {"kf54", {"\033[17;3~"}, {0x6D, true}, "Alt-F6"},
    {"kf55", {"\033[18;3~"}, {0x6E, true}, "Alt-F7"},
    {"kf56", {"\033[19;3~"}, {0x6F, true}, "Alt-F8"},
    {"kf57", {"\033[20;3~"}, {0x70, true}, "Alt-F9"},
    {"kf58", {"\033[21;3~"}, {0x71, true}, "Alt-F10"},
    {"kf59", {"\033[23;3~"}, {0x8B, true}, "Alt-F11"},
    {"kf60", {"\033[24;3~"}, {0x8C, true}, "Alt-F12"},
};

// Scan codes of the PC keyboard's letter rows and of its digit row under Alt.
constexpr std::string_view kTopRow = "QWERTYUIOP";     // 10h..19h
constexpr std::string_view kHomeRow = "ASDFGHJKL";     // 1Eh..26h
constexpr std::string_view kBottomRow = "ZXCVBNM";     // 2Ch..32h
constexpr std::string_view kDigitRow = "1234567890-=";  // 78h..83h

std::optional<std::uint8_t> FindInRow(std::string_view row, char c, std::uint8_t first) {
  const auto at = row.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(first + at);
}

}  // namespace

std::span<const KeyTableEntry> KeyTable() { return kKeys; }

std::optional<std::uint8_t> AltScanCode(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  if (ch < 0x21 || ch > 0x7E) return std::nullopt;
  const char c = static_cast<char>(ch);
  if (auto code = FindInRow(kTopRow, c, 0x10)) return code;
  if (auto code = FindInRow(kHomeRow, c, 0x1E)) return code;
  if (auto code = FindInRow(kBottomRow, c, 0x2C)) return code;
  return FindInRow(kDigitRow, c, 0x78);
}

}  // namespace selfdoc
