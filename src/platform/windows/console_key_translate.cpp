/*
 * Turns a console key or mouse record into at most one event, working from the record alone apart
 * from two small pieces of remembered state. A key press is tried as a function key, then as a
 * cursor key, then as an Alt combination, and last as a character; the order matters because the
 * same record could match a later step with another meaning. TextKeyTranslator wraps that path,
 * joining surrogate halves before it and rescuing characters code page 437 lacks after it.
 * MouseTranslator keeps the first button's last state, so records must reach both translators in
 * the order they came.
 */
#include "platform/windows/console_key_translate.h"

#include <array>

#include "platform/cp437.h"

namespace selfdoc {

namespace {

// Virtual key codes the translation needs by name.
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkClear = 0x0C;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;
constexpr std::uint16_t kVkPause = 0x13;
constexpr std::uint16_t kVkCapital = 0x14;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkPrior = 0x21;
constexpr std::uint16_t kVkDelete = 0x2E;
constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkLeftWin = 0x5B;
constexpr std::uint16_t kVkApps = 0x5D;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF12 = 0x7B;
constexpr std::uint16_t kVkNumLock = 0x90;
constexpr std::uint16_t kVkScroll = 0x91;
constexpr std::uint16_t kVkLeftShift = 0xA0;
constexpr std::uint16_t kVkRightMenu = 0xA5;

constexpr std::uint8_t kScanF1 = 0x3B;
constexpr std::uint8_t kScanF10 = 0x44;
constexpr std::uint8_t kScanF11 = 0x57;
constexpr std::uint8_t kScanF12 = 0x58;
constexpr std::uint8_t kScanDigitOne = 0x02;
constexpr std::uint8_t kScanEquals = 0x0D;

// Besides Shift, Ctrl, Alt and the lock keys, the two ranges take in the Windows and menu keys
// (5Bh to 5Dh) and the left and right variants of the modifiers (A0h to A5h). Pause is dropped
// with them.
bool IsModifierOnly(std::uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkCapital || vk == kVkNumLock ||
         vk == kVkScroll || (vk >= kVkLeftWin && vk <= kVkApps) || (vk >= kVkLeftShift && vk <= kVkRightMenu) ||
         vk == kVkPause;
}

// The cursor block and the keypad's cursor keys, by scan code from Home
// (47h) to Del (53h): the PC's codes with Ctrl and with Alt (0 where it has
// none; 4Ah and 4Eh are the keypad's minus and plus).
struct CursorCodes {
  std::uint8_t ctrl;
  std::uint8_t alt;
};
constexpr std::uint8_t kFirstCursorScan = scan::kHome;
constexpr std::uint8_t kLastCursorScan = scan::kDel;
constexpr std::array<CursorCodes, kLastCursorScan - kFirstCursorScan + 1> kCursorCodes = {{
    {scan::kCtrlHome, scan::kAltHome},
    {scan::kCtrlUp, scan::kAltUp},
    {scan::kCtrlPgUp, scan::kAltPgUp},
    {0, 0},
    {scan::kCtrlLeft, scan::kAltLeft},
    {0, 0},
    {scan::kCtrlRight, scan::kAltRight},
    {0, 0},
    {scan::kCtrlEnd, scan::kAltEnd},
    {scan::kCtrlDown, scan::kAltDown},
    {scan::kCtrlPgDn, scan::kAltPgDn},
    {scan::kCtrlIns, scan::kAltIns},
    {scan::kCtrlDel, scan::kAltDel},
}};

// Scan codes for the cursor keys where a record comes without one (input
// written by another program): PgUp PgDn End Home Left Up Right Down.
constexpr std::array<std::uint8_t, 8> kCursorScanByVk = {scan::kPgUp, scan::kPgDn, scan::kEnd,  scan::kHome,
                                                         scan::kLeft, scan::kUp,   scan::kRight, scan::kDown};

// The record's own scan code wins over the table, which is indexed by virtual key: 28h without a
// scan code gives entry 7, Down.
std::optional<std::uint8_t> CursorScan(const ConsoleKeyRecord& record) {
  const std::uint16_t vk = record.virtualKey;
  if (vk >= kVkPrior && vk < kVkPrior + kCursorScanByVk.size()) {
    return record.scanCode != 0 ? static_cast<std::uint8_t>(record.scanCode) : kCursorScanByVk[vk - kVkPrior];
  }
  if (vk == kVkInsert) return scan::kIns;
  if (vk == kVkDelete) return scan::kDel;
  if (vk == kVkClear) return scan::kKeypad5;
  return std::nullopt;
}

// Scan codes are tried before virtual keys. F11 and F12 need their own tests because 57h and 58h
// do not follow F10's 44h. A record without a scan code still works: virtual key 74h gives 74h -
// 70h + 1 = 5.
std::optional<int> FunctionKeyNumber(const ConsoleKeyRecord& record) {
  const std::uint16_t s = record.scanCode;
  if (s >= kScanF1 && s <= kScanF10) return s - kScanF1 + 1;
  if (s == kScanF11) return 11;
  if (s == kScanF12) return 12;
  if (record.virtualKey >= kVkF1 && record.virtualKey <= kVkF12) return record.virtualKey - kVkF1 + 1;
  return std::nullopt;
}

constexpr KeyEvent ExtendedKey(std::uint8_t code) { return KeyEvent::Key(KeyCode{code, true}); }
constexpr KeyEvent PlainKey(std::uint8_t code) { return KeyEvent::Key(KeyCode{code, false}); }

}  // namespace

std::optional<KeyEvent> TranslateKey(const ConsoleKeyRecord& record) {
  using namespace control_state;
  if (!record.down || IsModifierOnly(record.virtualKey)) return std::nullopt;
  const bool ctrl = (record.controlState & (kLeftCtrl | kRightCtrl)) != 0;
  const bool alt = (record.controlState & (kLeftAlt | kRightAlt)) != 0;
  const bool shift = (record.controlState & kShift) != 0;

  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift.
  if (const std::optional<int> n = FunctionKeyNumber(record)) {
    const scan::Modifier modifier = alt    ? scan::Modifier::kAlt
                                    : ctrl ? scan::Modifier::kCtrl
                                    : shift ? scan::Modifier::kShift
                                            : scan::Modifier::kNone;
    return ExtendedKey(scan::FunctionKey(*n, modifier));
  }
  // The keypad with Num Lock on types digits: those are characters below.
  if (record.ch == 0) {
    if (const std::optional<std::uint8_t> cursor = CursorScan(record)) {
      // The scan code may come straight from the record, so it is checked before it indexes the
      // table.
      if (*cursor < kFirstCursorScan || *cursor > kLastCursorScan) return std::nullopt;
      const CursorCodes& codes = kCursorCodes[*cursor - kFirstCursorScan];
      // A zero entry means no key at all; passing it on would produce an extended key with code 0.
      if (alt) return codes.alt != 0 ? std::optional(ExtendedKey(codes.alt)) : std::nullopt;
      if (ctrl) return codes.ctrl != 0 ? std::optional(ExtendedKey(codes.ctrl)) : std::nullopt;
      return ExtendedKey(*cursor);
    }
  }
  // AltGr is Ctrl and Alt together, and types a character of its own.
  const bool altGr = ctrl && alt && record.ch >= 0x20;
  // Ctrl and Alt together without a printable character count as Alt alone.
  if (alt && !altGr) {
    const std::uint16_t s = record.scanCode;
    // The twelve keys from 1 to the equals sign have consecutive codes: scan code 02h gives
    // kAltDigitRow itself, 0Dh gives kAltDigitRow + 11.
    if (s >= kScanDigitOne && s <= kScanEquals) return ExtendedKey(static_cast<std::uint8_t>(scan::kAltDigitRow + s - kScanDigitOne));
    const bool letterRow = (s >= scan::kAltTopRow && s <= scan::kAltTopRow + 9) ||
                           (s >= scan::kAltHomeRow && s <= scan::kAltHomeRow + 8) ||
                           (s >= scan::kAltBottomRow && s <= scan::kAltBottomRow + 6);
    // For the letter rows the extended code is the scan code unchanged.
    if (letterRow) return ExtendedKey(static_cast<std::uint8_t>(s));
    return std::nullopt;
  }
  // Tested before the character, since Tab's own character would otherwise make it a plain Tab.
  if (record.virtualKey == kVkTab && shift) return ExtendedKey(scan::kShiftTab);

  char16_t ch = record.ch;
  if (ch == 0) {
    // Keys whose character some consoles leave out.
    switch (record.virtualKey) {
      case kVkEscape:
        ch = key::kEsc;
        break;
      case kVkReturn:
        ch = key::kEnter;
        break;
      case kVkBack:
        ch = key::kBackspace;
        break;
      case kVkTab:
        ch = key::kTab;
        break;
      default:
        // Ctrl with a letter gives its place in the alphabet: C is 43h - 41h + 1 = 3, so it still
        // reaches the Ctrl-C test below.
        if (ctrl && record.virtualKey >= 'A' && record.virtualKey <= 'Z') ch = static_cast<char16_t>(record.virtualKey - 'A' + 1);
        break;
    }
  }
  if (ch == 0) return std::nullopt;
  if (ch == key::kCtrlC) return KeyEvent::Break();
  if (ch >= 0xD800 && ch <= 0xDFFF) return std::nullopt;  // half of a character beyond code page 437
  const std::optional<std::uint8_t> byte = ByteOfGlyph(ch);
  if (!byte) return std::nullopt;
  return PlainKey(*byte);
}

// Surrogates are handled first because TranslateKey drops them.
std::optional<KeyEvent> TextKeyTranslator::Translate(const ConsoleKeyRecord& record) {
  using namespace control_state;
  const char16_t ch = record.ch;
  if (record.down && ch >= 0xD800 && ch <= 0xDBFF) {
    highSurrogate_ = ch;
    return std::nullopt;
  }
  // The release of either half leaves the waiting one alone, so a release between the two presses
  // does not break the pair. A low half with nothing waiting is dropped.
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    if (!record.down || highSurrogate_ == 0) return std::nullopt;
    // Each half carries ten bits: D83Dh and DE00h give 10000h + F400h + 200h = 1F600h.
    const char32_t c = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (ch - 0xDC00);
    highSurrogate_ = 0;
    return KeyEvent::Text(c);
  }
  // Another typed character abandons a waiting half; a key without one, such as Shift, does not.
  if (record.down && ch != 0) highSurrogate_ = 0;
  std::optional<KeyEvent> event = TranslateKey(record);
  if (event) {
    // Control characters and 7Fh stay keys only, without a character to insert.
    if (event->kind == KeyEvent::Kind::kKey && !event->key.extended && ch >= 0x20 && ch != 0x7F) event->character = ch;
    return event;
  }
  // A character the code page lacks, typed without Alt (AltGr is Ctrl and Alt).
  const bool ctrl = (record.controlState & (kLeftCtrl | kRightCtrl)) != 0;
  const bool alt = (record.controlState & (kLeftAlt | kRightAlt)) != 0;
  // Below A0h lie ASCII and control characters, which must not turn into text when TranslateKey
  // refused them. The euro sign (20ACh) typed with AltGr passes.
  if (!record.down || ch < 0xA0 || (alt && !ctrl)) return std::nullopt;
  return KeyEvent::Text(ch);
}

std::optional<MouseReport> MouseTranslator::Translate(const ConsoleMouseRecord& record, const ConsoleRect& window) {
  constexpr std::uint32_t kFirstButton = 0x0001;
  constexpr std::uint32_t kMoved = 0x0001;
  constexpr std::uint32_t kWheeled = 0x0004;
  // Buffer positions count from 0 and grid cells from 1: buffer row 120 in a window whose top is
  // 100 is row 21.
  const int column = record.x - window.left + 1;
  const int row = record.y - window.top + 1;
  // Wheel records return before firstDown_ is touched, so turning the wheel with the button held
  // cannot cause a second press.
  if ((record.flags & kWheeled) != 0) {
    // The wheel's distance is the high word of the button state, signed.
    const auto distance = static_cast<std::int16_t>(record.buttons >> 16);
    if (distance == 0) return std::nullopt;
    // A high word of FF88h is -120 when read as signed, a turn down.
    return MouseReport{distance > 0 ? MouseReport::Action::kWheelUp : MouseReport::Action::kWheelDown, column, row};
  }
  const bool down = (record.buttons & kFirstButton) != 0;
  // A press needs the button to go from up to down in a record that is not a movement.
  const bool pressed = down && !firstDown_ && (record.flags & kMoved) == 0;
  // Stored even when nothing is reported: a release arms the next press, and a drag that arrives
  // with the button down counts as already held.
  firstDown_ = down;
  if (!pressed) return std::nullopt;
  return MouseReport{MouseReport::Action::kPress, column, row};
}

}  // namespace selfdoc
