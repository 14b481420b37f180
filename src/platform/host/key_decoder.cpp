#include "platform/host/key_decoder.h"

#include <algorithm>
#include <cwchar>

#include "platform/cp437.h"

namespace selfdoc {
namespace {

constexpr char kEscape = '\033';
constexpr std::uint32_t kDelete = 127;  // what most terminals send for Backspace
// The characters that are Alt and a key from a terminal whose eighth bit is
// Alt (a letter or a digit 80h below; the rest are characters as they are).
constexpr std::uint32_t kFirstEighthBitAlt = 0xA0;
constexpr std::uint32_t kLastEighthBitAlt = 0xFF;
// Bytes already decoded are dropped from the buffer's front past this.
constexpr std::size_t kCompactAfter = 4096;

bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

bool InRange(char c, int low, int high) {
  const auto b = static_cast<unsigned char>(c);
  return b >= low && b <= high;
}

// The length of the control sequence at the start of bytes ("ESC [" or
// "ESC O", parameters, intermediates, a final byte); 0 while it is not
// complete, npos when bytes does not hold one.
std::size_t SequenceLength(std::string_view bytes) {
  std::size_t at = 2;
  while (at < bytes.size() && InRange(bytes[at], 0x30, 0x3F)) ++at;
  while (at < bytes.size() && InRange(bytes[at], 0x20, 0x2F)) ++at;
  if (at == bytes.size()) return 0;
  return InRange(bytes[at], 0x40, 0x7E) ? at + 1 : std::string_view::npos;
}

// The length of the UTF-8 character a lead byte begins; 0 for a byte that
// begins none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// kf13 to kf24: the function keys with Shift in xterm's count (listed in
// their order in the capability table).
bool IsShiftedFunctionKey(Capability capability) {
  return capability >= Capability::kKf13 && capability <= Capability::kKf24;
}

// What a mouse report's button number, column and row say, in the terms of
// both forms: 0 the first button (1 and 2 the others, 3 a release in the old
// form), 64 and 65 the wheel, 4, 8 and 16 Shift, Alt and Ctrl, 32 motion.
// Nothing for what the program does not act on.
constexpr int kMotion = 32;
constexpr int kWheel = 64;

std::optional<MouseReport> ReportOf(int button, int column, int row) {
  constexpr int kModifiers = 4 | 8 | 16;
  if ((button & kMotion) != 0 || column < 1 || row < 1) return std::nullopt;
  MouseReport report;
  report.column = column;
  report.row = row;
  const int plain = button & ~kModifiers;
  if (plain == kWheel) {
    report.action = MouseReport::Action::kWheelUp;
  } else if (plain == kWheel + 1) {
    report.action = MouseReport::Action::kWheelDown;
  } else if (plain == 0) {
    report.action = MouseReport::Action::kPress;
  } else {
    return std::nullopt;  // other buttons, releases, sideways wheels
  }
  return report;
}

// One value of the old report form (ESC [ M and three of them): a byte of 32
// plus the value, or, for values past 95 with UTF-8 coordinates (mode 1005),
// a two-byte UTF-8 character of 32 plus the value. The bytes it takes, 0
// while it is not complete (a UTF-8 lead at the end may wait for its second
// byte); value is negative for a control byte.
std::size_t OldReportValue(std::string_view bytes, int& value) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (bytes.size() < 2) return 0;
    const auto next = static_cast<unsigned char>(bytes[1]);
    if (next >= 0x80 && next <= 0xBF) {
      value = (((lead & 0x1F) << 6) | (next & 0x3F)) - 32;
      return 2;
    }
  }
  value = lead - 32;
  return 1;
}

}  // namespace

void KeyMap::Add(std::string sequence, KeyCode key) {
  if (sequence.empty() || !IsControl(sequence.front())) return;  // not a sequence a typed character could begin
  longest_ = std::max(longest_, sequence.size());
  keys_.emplace_back(std::move(sequence), key);
}

void KeyMap::SortKeepingFirst() {
  // A stable sort keeps the sequences given twice in the order given, so
  // that the first of each stays.
  std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keys_.erase(std::unique(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              keys_.end());
}

KeyMap KeyMap::Build(KeySequenceSource& terminal) {
  KeyMap map;
  // rxvt and the Linux console count their function keys as the VT220 did:
  // Shift-F1 and Shift-F2 are F11 and F12, so their kf13.. are Shift-F3..,
  // not the Shift-F1.. of xterm's count that the table follows. Those are
  // left to the other families' forms, which know them.
  const bool vt220Count = terminal.SequenceOf(Capability::kKf13) == "\033[25~";
  for (const KeyTableEntry& entry : KeyTable()) {
    if (vt220Count && IsShiftedFunctionKey(entry.capability)) continue;
    map.Add(terminal.SequenceOf(entry.capability), entry.key);
  }
  for (const KeyTableEntry& entry : KeyTable()) {
    for (const char* sequence : entry.fallbacks) {
      if (sequence != nullptr) map.Add(sequence, entry.key);
    }
  }
  for (const KeyTableEntry& entry : KeyTable()) {
    for (const char* sequence : entry.otherForms) {
      if (sequence != nullptr) map.Add(sequence, entry.key);
    }
  }
  map.SortKeepingFirst();
  return map;
}

std::optional<KeyCode> KeyMap::Lookup(std::string_view sequence) const {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), sequence,
                                   [](const auto& entry, std::string_view s) { return entry.first < s; });
  if (at == keys_.end() || at->first != sequence) return std::nullopt;
  return at->second;
}

std::optional<std::pair<std::size_t, KeyCode>> KeyMap::LongestAtStart(std::string_view bytes) const {
  for (std::size_t length = std::min(longest_, bytes.size()); length > 0; --length) {
    if (const auto key = Lookup(bytes.substr(0, length))) return std::pair{length, *key};
  }
  return std::nullopt;
}

bool KeyMap::BeginsLonger(std::string_view bytes) const {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), bytes,
                             [](const auto& entry, std::string_view s) { return entry.first < s; });
  if (at != keys_.end() && at->first == bytes) ++at;
  return at != keys_.end() && std::string_view(at->first).starts_with(bytes);
}

void KeyDecoder::Feed(std::string_view bytes) {
  if (start_ == buffer_.size() || start_ > kCompactAfter) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<KeyEvent> KeyDecoder::Next(bool settled) {
  while (Holding()) {
    std::size_t used = 0;
    KeyEvent event;
    const Step step = Decode(std::string_view(buffer_).substr(start_), settled, used, event);
    if (step == Step::kWait) return std::nullopt;
    start_ += used;
    if (step == Step::kKey) return event;
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::Decode(std::string_view bytes, bool settled, std::size_t& used, KeyEvent& event) {
  if (reportCut_) {
    const Step step = DropRestOfReport(bytes, settled, used);
    if (step != Step::kKey) return step;
  }
  if (reportValuesMissing_ > 0) {
    const Step step = DropRestOfOldReport(bytes, settled, used);
    if (step != Step::kKey) return step;
  }
  if (!IsControl(bytes.front())) return DecodeCharacter(bytes, settled, used, event);
  if (!settled && map_.BeginsLonger(bytes)) return Step::kWait;
  if (const auto match = map_.LongestAtStart(bytes)) {
    used = match->first;
    event = KeyEvent::Key(match->second);
    return Step::kKey;
  }
  if (bytes.front() == kEscape) return DecodeEscape(bytes, settled, used, event);
  return DecodeCharacter(bytes, settled, used, event);
}

KeyDecoder::Step KeyDecoder::DropRestOfReport(std::string_view bytes, bool settled, std::size_t& used) {
  std::size_t at = 0;
  while (at < bytes.size() && (InRange(bytes[at], '0', '9') || bytes[at] == ';')) ++at;
  if (at == bytes.size() && !settled) return Step::kWait;
  reportCut_ = false;
  if (at < bytes.size() && (bytes[at] == 'M' || bytes[at] == 'm')) {
    used = at + 1;
    return Step::kSkipped;
  }
  // Not the rest of a report: whatever it is, it is decoded as typed.
  return Step::kKey;
}

KeyDecoder::Step KeyDecoder::DecodeMouse(std::string_view bytes, bool settled, std::size_t& used,
                                         KeyEvent& event) {
  constexpr std::size_t kLongestReport = 32;  // "ESC [ <" and three numbers, with room to spare
  int numbers[3] = {0, 0, 0};
  std::size_t count = 0;
  std::size_t at = 3;
  bool digits = false;
  for (; at < bytes.size() && at < kLongestReport; ++at) {
    const char c = bytes[at];
    if (InRange(c, '0', '9')) {
      if (count < 3 && numbers[count] < 100000) numbers[count] = numbers[count] * 10 + (c - '0');
      digits = true;
    } else if (c == ';') {
      ++count;
      digits = false;
    } else {
      break;
    }
  }
  if (at == bytes.size() && at < kLongestReport) {
    if (!settled) return Step::kWait;
    // Cut short by a slow link: nothing of it is a key, and its rest, if it
    // comes, is none either.
    used = bytes.size();
    reportCut_ = true;
    return Step::kSkipped;
  }
  const char final = at < bytes.size() ? bytes[at] : '\0';
  // A whole control sequence goes; otherwise its start, and the rest is read
  // as typed.
  used = InRange(final, 0x40, 0x7E) ? at + 1 : at;
  if ((final != 'M' && final != 'm') || count != 2 || !digits) return Step::kSkipped;
  if (final == 'm') return Step::kSkipped;
  const auto report = ReportOf(numbers[0], numbers[1], numbers[2]);
  if (!report) return Step::kSkipped;
  event = KeyEvent::Mouse(*report);
  return Step::kKey;
}

KeyDecoder::Step KeyDecoder::DecodeOldMouse(std::string_view bytes, bool settled, std::size_t& used,
                                            KeyEvent& event) {
  int values[3] = {0, 0, 0};
  std::size_t at = 3;
  for (int i = 0; i < 3; ++i) {
    const std::size_t length = OldReportValue(bytes.substr(at), values[i]);
    if (length == 0) {
      if (!settled) return Step::kWait;
      // Cut short: what came goes, and so does the rest when it comes.
      reportValuesMissing_ = 3 - i;
      used = bytes.size();
      return Step::kSkipped;
    }
    if (values[i] < 0) {
      // A control byte: no report but a key typed after "ESC [ M", which
      // goes; what follows is read as typed.
      used = 3;
      return Step::kSkipped;
    }
    at += length;
  }
  used = at;
  const auto report = ReportOf(values[0], values[1], values[2]);
  if (!report) return Step::kSkipped;
  event = KeyEvent::Mouse(*report);
  return Step::kKey;
}

KeyDecoder::Step KeyDecoder::DropRestOfOldReport(std::string_view bytes, bool settled, std::size_t& used) {
  std::size_t at = 0;
  int missing = reportValuesMissing_;
  while (missing > 0 && at < bytes.size()) {
    int value = 0;
    const std::size_t length = OldReportValue(bytes.substr(at), value);
    if (length == 0) {
      if (!settled) return Step::kWait;
      at = bytes.size();
      break;
    }
    if (value < 0) break;  // a control byte: the rest did not come
    at += length;
    --missing;
  }
  // All of it went: more of the rest may come in the next read.
  reportValuesMissing_ = at == bytes.size() ? missing : 0;
  used = at;
  return at > 0 ? Step::kSkipped : Step::kKey;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view bytes, bool settled, std::size_t& used,
                                          KeyEvent& event) {
  used = 1;
  event = KeyEvent::Key(Ordinary(key::kEsc));
  if (bytes.size() == 1) return settled ? Step::kKey : Step::kWait;
  const char next = bytes[1];
  if (next == '[' && bytes.size() >= 3 && bytes[2] == '<') return DecodeMouse(bytes, settled, used, event);
  if (next == '[' && bytes.size() >= 3 && bytes[2] == 'M') return DecodeOldMouse(bytes, settled, used, event);
  if (next == '[' || next == 'O') {
    const std::size_t length = SequenceLength(bytes);
    if (length == 0 && !settled) return Step::kWait;
    if (length != 0 && length != std::string_view::npos) {
      used = length;  // a key the PC has no code for
      return Step::kSkipped;
    }
  }
  // Sent together with the ESC: Alt and that key, unless the ESC was held
  // back until this key came.
  if (const auto scanCode = AltScanCode(static_cast<unsigned char>(next))) {
    if (splitHeldEscapes_ && std::find(keptAlt_.begin(), keptAlt_.end(), *scanCode) == keptAlt_.end()) {
      return Step::kKey;  // Esc; the key is read next
    }
    used = 2;
    event = KeyEvent::Key(Extended(*scanCode));
    return Step::kKey;
  }
  if (splitHeldEscapes_ || next == kEscape) return Step::kKey;
  // Alt and a control key or the blank (Alt-Enter, Alt-Backspace): no key
  // the viewer acts on, and not Esc and that key, which would end a document
  // at once. Alt does not keep Ctrl-C from breaking.
  if (IsControl(next) || next == ' ') {
    used = 2;
    if (next != key::kCtrlC) return Step::kSkipped;
    event = KeyEvent::Break();
  }
  return Step::kKey;
}

void KeyDecoder::SplitHeldEscapes(std::vector<std::uint8_t> keptAlt) {
  splitHeldEscapes_ = true;
  keptAlt_ = std::move(keptAlt);
}

KeyDecoder::Step KeyDecoder::DecodeCharacter(std::string_view bytes, bool settled, std::size_t& used,
                                             KeyEvent& event) const {
  const auto lead = static_cast<unsigned char>(bytes.front());
  used = 1;
  std::uint32_t ch = lead;
  if (lead >= 0x80 && utf8_) {
    const std::size_t length = Utf8Length(lead);
    // A byte that can only begin a character, with no continuation after
    // it: Alt and a key from a terminal that sets the eighth bit for Alt
    // without encoding it (the Linux console's meta-bit mode sends Alt-C as
    // E3h alone).
    if (lead >= 0xC0 && bytes.size() == 1 && !settled) return Step::kWait;
    if (lead >= 0xC0 && (bytes.size() == 1 || !InRange(bytes[1], 0x80, 0xBF))) {
      const auto scanCode = AltScanCode(lead - 0x80);
      if (!scanCode) return Step::kSkipped;
      event = KeyEvent::EighthBitAlt(Extended(*scanCode), std::nullopt);
      return Step::kKey;
    }
    if (length == 0) return Step::kSkipped;
    if (bytes.size() < length) return settled ? Step::kSkipped : Step::kWait;
    ch = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      if (!InRange(bytes[i], 0x80, 0xBF)) return Step::kSkipped;
      ch = (ch << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    used = length;
  } else if (lead >= 0x80) {
    const wint_t wide = std::btowc(lead);
    if (wide == WEOF) return Step::kSkipped;
    ch = static_cast<std::uint32_t>(wide);
  }
  if (ch == key::kCtrlC) {
    event = KeyEvent::Break();
    return Step::kKey;
  }
  // Terminals send 127 or 8 for Backspace; the PC reads 8.
  if (ch == kDelete) ch = key::kBackspace;
  const auto byte = ByteOfGlyph(ch);
  // The character as typed text: a printable one.
  const bool printable = (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF));
  const char32_t typed = printable ? static_cast<char32_t>(ch) : 0;
  if (ch >= kFirstEighthBitAlt && ch <= kLastEighthBitAlt) {
    if (const auto scanCode = AltScanCode(ch - 0x80)) {
      event = KeyEvent::EighthBitAlt(Extended(*scanCode), byte);
      event.character = typed;
      return Step::kKey;
    }
  }
  if (!byte) {
    if (!textCharacters_ || typed == 0) return Step::kSkipped;
    event = KeyEvent::Text(typed);
    return Step::kKey;
  }
  event = KeyEvent::Key(Ordinary(*byte), typed);
  return Step::kKey;
}

}  // namespace selfdoc
