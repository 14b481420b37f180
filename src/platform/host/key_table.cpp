/*
 * Pairs the escape sequences terminals send with the PC codes of the keys, and turns Alt with a
 * character into a scan code. The first half is data: one constant array, which KeyTable lends out
 * as a view for callers to walk. The second half is a search: AltScanCode folds a letter to its
 * capital and looks for it in four strings laid out like the keyboard, where its place in the
 * string gives the code. Nothing here reads a terminal or keeps changing state, so the two
 * functions may be called in any order.
 */
#include "platform/host/key_table.h"

#include <string_view>

#include "platform/ascii_case.h"

namespace selfdoc {
namespace {

using scan::FunctionKey;
// Short names for the second argument of FunctionKey in the rows below; the plain F1 to F12 rows
// leave that argument out. Within a group the capability's number exceeds the key's by a fixed
// amount: 12 with Shift (kKf15 is F3), 24 with Ctrl (kKf27 is F3) and 48 with Alt (kKf51 is F3).
// There are no rows for kf37 to kf48, so the table steps from kKf36 to kKf49.
constexpr scan::Modifier kShift = scan::Modifier::kShift;
// Serves the function keys alone: the cursor and editing keys under Ctrl name a finished code
// instead, such as scan::kCtrlLeft.
constexpr scan::Modifier kCtrl = scan::Modifier::kCtrl;
// The rows that use it leave the otherForms column empty, so Alt with a function key is described
// by its capability and xterm's sequence only.
constexpr scan::Modifier kAlt = scan::Modifier::kAlt;

// Capability, xterm fallbacks, the other families' form, PC code, name.
// Shifted cursor keys read like the plain ones, as on the PC; the function
// keys follow xterm's numbering (kf13.. Shift, kf25.. Ctrl, kf49.. Alt),
// which terminfo entries share. rxvt marks Shift with "$" and Ctrl with "^"
// after the VT220 number, Ctrl-cursor keys as ESC O and a small letter, and
// sends Shift-F1 and Shift-F2 as F11 and F12 (so does the Linux console);
// the Linux console sends F1..F5 as ESC [ [ A..E and Shift-Tab as ESC Tab.
constexpr KeyTableEntry kKeys[] = {
    {Capability::kKcuu1, {"\033[A", "\033OA"}, {}, Extended(scan::kUp), "Up"},
    {Capability::kKcud1, {"\033[B", "\033OB"}, {}, Extended(scan::kDown), "Down"},
    {Capability::kKcub1, {"\033[D", "\033OD"}, {}, Extended(scan::kLeft), "Left"},
    {Capability::kKcuf1, {"\033[C", "\033OC"}, {}, Extended(scan::kRight), "Right"},
    {Capability::kKhome, {"\033[H", "\033OH", "\033[1~"}, {"\033[7~"}, Extended(scan::kHome), "Home"},
    {Capability::kKend, {"\033[F", "\033OF", "\033[4~"}, {"\033[8~"}, Extended(scan::kEnd), "End"},
    {Capability::kKpp, {"\033[5~"}, {}, Extended(scan::kPgUp), "PgUp"},
    {Capability::kKnp, {"\033[6~"}, {}, Extended(scan::kPgDn), "PgDn"},
    {Capability::kKich1, {"\033[2~"}, {}, Extended(scan::kIns), "Ins"},
    {Capability::kKdch1, {"\033[3~"}, {}, Extended(scan::kDel), "Del"},
    {Capability::kKa1, {}, {}, Extended(scan::kHome), "Keypad Home"},
    {Capability::kKa3, {}, {}, Extended(scan::kPgUp), "Keypad PgUp"},
    {Capability::kKb2, {"\033OE", "\033[E"}, {"\033[G"}, Extended(scan::kKeypad5), "Keypad 5"},
    {Capability::kKc1, {}, {}, Extended(scan::kEnd), "Keypad End"},
    {Capability::kKc3, {}, {}, Extended(scan::kPgDn), "Keypad PgDn"},
    {Capability::kKri, {"\033[1;2A"}, {"\033[a"}, Extended(scan::kUp), "Shift-Up"},
    {Capability::kKind, {"\033[1;2B"}, {"\033[b"}, Extended(scan::kDown), "Shift-Down"},
    {Capability::kKLFT, {"\033[1;2D"}, {"\033[d"}, Extended(scan::kLeft), "Shift-Left"},
    {Capability::kKRIT, {"\033[1;2C"}, {"\033[c"}, Extended(scan::kRight), "Shift-Right"},
    {Capability::kKHOM, {"\033[1;2H"}, {"\033[7$"}, Extended(scan::kHome), "Shift-Home"},
    {Capability::kKEND, {"\033[1;2F"}, {"\033[8$"}, Extended(scan::kEnd), "Shift-End"},
    {Capability::kKPRV, {"\033[5;2~"}, {"\033[5$"}, Extended(scan::kPgUp), "Shift-PgUp"},
    {Capability::kKNXT, {"\033[6;2~"}, {"\033[6$"}, Extended(scan::kPgDn), "Shift-PgDn"},
    {Capability::kKIC, {"\033[2;2~"}, {"\033[2$"}, Extended(scan::kIns), "Shift-Ins"},
    {Capability::kKDC, {"\033[3;2~"}, {"\033[3$"}, Extended(scan::kDel), "Shift-Del"},
    {Capability::kKLFT5, {"\033[1;5D"}, {"\033Od"}, Extended(scan::kCtrlLeft), "Ctrl-Left"},
    {Capability::kKRIT5, {"\033[1;5C"}, {"\033Oc"}, Extended(scan::kCtrlRight), "Ctrl-Right"},
    {Capability::kKUP5, {"\033[1;5A"}, {"\033Oa"}, Extended(scan::kCtrlUp), "Ctrl-Up"},
    {Capability::kKDN5, {"\033[1;5B"}, {"\033Ob"}, Extended(scan::kCtrlDown), "Ctrl-Down"},
    {Capability::kKHOM5, {"\033[1;5H"}, {"\033[7^"}, Extended(scan::kCtrlHome), "Ctrl-Home"},
    {Capability::kKEND5, {"\033[1;5F"}, {"\033[8^"}, Extended(scan::kCtrlEnd), "Ctrl-End"},
    {Capability::kKPRV5, {"\033[5;5~"}, {"\033[5^"}, Extended(scan::kCtrlPgUp), "Ctrl-PgUp"},
    {Capability::kKNXT5, {"\033[6;5~"}, {"\033[6^"}, Extended(scan::kCtrlPgDn), "Ctrl-PgDn"},
    {Capability::kKIC5, {"\033[2;5~"}, {"\033[2^"}, Extended(scan::kCtrlIns), "Ctrl-Ins"},
    {Capability::kKDC5, {"\033[3;5~"}, {"\033[3^"}, Extended(scan::kCtrlDel), "Ctrl-Del"},
    {Capability::kKLFT3, {"\033[1;3D"}, {}, Extended(scan::kAltLeft), "Alt-Left"},
    {Capability::kKRIT3, {"\033[1;3C"}, {}, Extended(scan::kAltRight), "Alt-Right"},
    {Capability::kKUP3, {"\033[1;3A"}, {}, Extended(scan::kAltUp), "Alt-Up"},
    {Capability::kKDN3, {"\033[1;3B"}, {}, Extended(scan::kAltDown), "Alt-Down"},
    {Capability::kKHOM3, {"\033[1;3H"}, {}, Extended(scan::kAltHome), "Alt-Home"},
    {Capability::kKEND3, {"\033[1;3F"}, {}, Extended(scan::kAltEnd), "Alt-End"},
    {Capability::kKPRV3, {"\033[5;3~"}, {}, Extended(scan::kAltPgUp), "Alt-PgUp"},
    {Capability::kKNXT3, {"\033[6;3~"}, {}, Extended(scan::kAltPgDn), "Alt-PgDn"},
    {Capability::kKIC3, {"\033[2;3~"}, {}, Extended(scan::kAltIns), "Alt-Ins"},
    {Capability::kKDC3, {"\033[3;3~"}, {}, Extended(scan::kAltDel), "Alt-Del"},
    {Capability::kKcbt, {"\033[Z"}, {"\033\t"}, Extended(scan::kShiftTab), "Shift-Tab"},
    {Capability::kKbs, {}, {}, {key::kBackspace, false}, "Backspace"},
    {Capability::kKent, {"\033OM"}, {}, {key::kEnter, false}, "Enter"},
    {Capability::kKf1, {"\033OP", "\033[11~"}, {"\033[[A"}, Extended(FunctionKey(1)), "F1"},
    {Capability::kKf2, {"\033OQ", "\033[12~"}, {"\033[[B"}, Extended(FunctionKey(2)), "F2"},
    {Capability::kKf3, {"\033OR", "\033[13~"}, {"\033[[C"}, Extended(FunctionKey(3)), "F3"},
    {Capability::kKf4, {"\033OS", "\033[14~"}, {"\033[[D"}, Extended(FunctionKey(4)), "F4"},
    {Capability::kKf5, {"\033[15~"}, {"\033[[E"}, Extended(FunctionKey(5)), "F5"},
    {Capability::kKf6, {"\033[17~"}, {}, Extended(FunctionKey(6)), "F6"},
    {Capability::kKf7, {"\033[18~"}, {}, Extended(FunctionKey(7)), "F7"},
    {Capability::kKf8, {"\033[19~"}, {}, Extended(FunctionKey(8)), "F8"},
    {Capability::kKf9, {"\033[20~"}, {}, Extended(FunctionKey(9)), "F9"},
    {Capability::kKf10, {"\033[21~"}, {}, Extended(FunctionKey(10)), "F10"},
    {Capability::kKf11, {"\033[23~"}, {}, Extended(FunctionKey(11)), "F11"},
    {Capability::kKf12, {"\033[24~"}, {}, Extended(FunctionKey(12)), "F12"},
    {Capability::kKf13, {"\033[1;2P"}, {}, Extended(FunctionKey(1, kShift)), "Shift-F1"},
    {Capability::kKf14, {"\033[1;2Q"}, {}, Extended(FunctionKey(2, kShift)), "Shift-F2"},
    {Capability::kKf15, {"\033[1;2R"}, {"\033[25~"}, Extended(FunctionKey(3, kShift)), "Shift-F3"},
    {Capability::kKf16, {"\033[1;2S"}, {"\033[26~"}, Extended(FunctionKey(4, kShift)), "Shift-F4"},
    {Capability::kKf17, {"\033[15;2~"}, {"\033[28~"}, Extended(FunctionKey(5, kShift)), "Shift-F5"},
    {Capability::kKf18, {"\033[17;2~"}, {"\033[29~"}, Extended(FunctionKey(6, kShift)), "Shift-F6"},
    {Capability::kKf19, {"\033[18;2~"}, {"\033[31~"}, Extended(FunctionKey(7, kShift)), "Shift-F7"},
    {Capability::kKf20, {"\033[19;2~"}, {"\033[32~"}, Extended(FunctionKey(8, kShift)), "Shift-F8"},
    {Capability::kKf21, {"\033[20;2~"}, {"\033[33~"}, Extended(FunctionKey(9, kShift)), "Shift-F9"},
    {Capability::kKf22, {"\033[21;2~"}, {"\033[34~"}, Extended(FunctionKey(10, kShift)), "Shift-F10"},
    {Capability::kKf23, {"\033[23;2~"}, {"\033[23$"}, Extended(FunctionKey(11, kShift)), "Shift-F11"},
    {Capability::kKf24, {"\033[24;2~"}, {"\033[24$"}, Extended(FunctionKey(12, kShift)), "Shift-F12"},
    {Capability::kKf25, {"\033[1;5P"}, {"\033[11^"}, Extended(FunctionKey(1, kCtrl)), "Ctrl-F1"},
    {Capability::kKf26, {"\033[1;5Q"}, {"\033[12^"}, Extended(FunctionKey(2, kCtrl)), "Ctrl-F2"},
    {Capability::kKf27, {"\033[1;5R"}, {"\033[13^"}, Extended(FunctionKey(3, kCtrl)), "Ctrl-F3"},
    {Capability::kKf28, {"\033[1;5S"}, {"\033[14^"}, Extended(FunctionKey(4, kCtrl)), "Ctrl-F4"},
    {Capability::kKf29, {"\033[15;5~"}, {"\033[15^"}, Extended(FunctionKey(5, kCtrl)), "Ctrl-F5"},
    {Capability::kKf30, {"\033[17;5~"}, {"\033[17^"}, Extended(FunctionKey(6, kCtrl)), "Ctrl-F6"},
    {Capability::kKf31, {"\033[18;5~"}, {"\033[18^"}, Extended(FunctionKey(7, kCtrl)), "Ctrl-F7"},
    {Capability::kKf32, {"\033[19;5~"}, {"\033[19^"}, Extended(FunctionKey(8, kCtrl)), "Ctrl-F8"},
    {Capability::kKf33, {"\033[20;5~"}, {"\033[20^"}, Extended(FunctionKey(9, kCtrl)), "Ctrl-F9"},
    {Capability::kKf34, {"\033[21;5~"}, {"\033[21^"}, Extended(FunctionKey(10, kCtrl)), "Ctrl-F10"},
    {Capability::kKf35, {"\033[23;5~"}, {"\033[23^"}, Extended(FunctionKey(11, kCtrl)), "Ctrl-F11"},
    {Capability::kKf36, {"\033[24;5~"}, {"\033[24^"}, Extended(FunctionKey(12, kCtrl)), "Ctrl-F12"},
    {Capability::kKf49, {"\033[1;3P"}, {}, Extended(FunctionKey(1, kAlt)), "Alt-F1"},
    {Capability::kKf50, {"\033[1;3Q"}, {}, Extended(FunctionKey(2, kAlt)), "Alt-F2"},
    {Capability::kKf51, {"\033[1;3R"}, {}, Extended(FunctionKey(3, kAlt)), "Alt-F3"},
    {Capability::kKf52, {"\033[1;3S"}, {}, Extended(FunctionKey(4, kAlt)), "Alt-F4"},
    {Capability::kKf53, {"\033[15;3~"}, {}, Extended(FunctionKey(5, kAlt)), "Alt-F5"},
    {Capability::kKf54, {"\033[17;3~"}, {}, Extended(FunctionKey(6, kAlt)), "Alt-F6"},
    {Capability::kKf55, {"\033[18;3~"}, {}, Extended(FunctionKey(7, kAlt)), "Alt-F7"},
    {Capability::kKf56, {"\033[19;3~"}, {}, Extended(FunctionKey(8, kAlt)), "Alt-F8"},
    {Capability::kKf57, {"\033[20;3~"}, {}, Extended(FunctionKey(9, kAlt)), "Alt-F9"},
    {Capability::kKf58, {"\033[21;3~"}, {}, Extended(FunctionKey(10, kAlt)), "Alt-F10"},
    {Capability::kKf59, {"\033[23;3~"}, {}, Extended(FunctionKey(11, kAlt)), "Alt-F11"},
    {Capability::kKf60, {"\033[24;3~"}, {}, Extended(FunctionKey(12, kAlt)), "Alt-F12"},
};

// The PC keyboard's letter rows and its digit row, in the order of their
// scan codes under Alt.
constexpr std::string_view kTopRow = "QWERTYUIOP";
// A character's place is added to the row's first code, so the order here must stay as it is,
// without gaps: D, at place 2, becomes scan::kAltHomeRow + 2. The row ends at L, so the
// punctuation keys to its right get no code.
constexpr std::string_view kHomeRow = "ASDFGHJKL";
// Z is at place 0 and M at place 6. No character stands in two rows, so the order in which the
// rows are searched does not affect the result.
constexpr std::string_view kBottomRow = "ZXCVBNM";
// Zero follows 9, as on the keyboard, so its place is 9 and not 0; "-" is at 10 and "=" at 11.
// Sorting the digits by value would shift the code of every digit.
constexpr std::string_view kDigitRow = "1234567890-=";

// Gives first plus the place of c in row, or nothing when c is not there. The comparison is exact,
// so letters must already be capitals.
std::optional<std::uint8_t> FindInRow(std::string_view row, char c, std::uint8_t first) {
  const auto at = row.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  // The sum is made in the wider type of the position and then narrowed to a byte. The longest row
  // has 12 characters, so at most 11 is added to first.
  return static_cast<std::uint8_t>(first + at);
}

}  // namespace

// The view points at the array itself, which has static storage, so it stays valid for the whole
// run and nothing is copied. Whoever walks it must skip null sequences: rows such as kKa1 and kKbs
// carry no sequence of their own and depend on the terminal's capability alone.
std::span<const KeyTableEntry> KeyTable() { return kKeys; }

// Folds the case, drops what cannot be on a key, then tries the rows one after another. Both "e"
// and "E" end as place 2 of the top row, so both give scan::kAltTopRow + 2.
std::optional<std::uint8_t> AltScanCode(char32_t ch) {
  // The test keeps wider characters away from the cast to a byte. Without it U+0141 would be cut
  // to 0x41 and pass for the letter A.
  if (ch < 0x80) ch = AsciiUpper(static_cast<std::uint8_t>(ch));
  // Leaves only the printable ASCII characters after the space. Control characters, the space, DEL
  // and everything beyond ASCII have no code here, and the cast to char below loses nothing.
  if (ch < 0x21 || ch > 0x7E) return std::nullopt;
  const char c = static_cast<char>(ch);
  // The condition asks whether a code was found, not whether it is nonzero. A miss falls through
  // to the next row.
  if (auto code = FindInRow(kTopRow, c, scan::kAltTopRow)) return code;
  if (auto code = FindInRow(kHomeRow, c, scan::kAltHomeRow)) return code;
  if (auto code = FindInRow(kBottomRow, c, scan::kAltBottomRow)) return code;
  // The last row's answer is returned as it is, so a character found in no row, such as "!" or
  // ";", gives nothing.
  return FindInRow(kDigitRow, c, scan::kAltDigitRow);
}

}  // namespace selfdoc
