#include "platform/host/key_decoder.h"

#include "platform/cp437.h"

namespace selfdoc {
namespace {

constexpr std::uint32_t kDelete = 127;  // what most terminals send for Backspace

KeyEvent Ordinary(std::uint8_t code) { return KeyEvent::Key({code, false}); }
KeyEvent Extended(std::uint8_t code) { return KeyEvent::Key({code, true}); }

}  // namespace

KeyMap KeyMap::Build(KeyCodeResolver& resolver) {
  KeyMap map;
  // The terminal's own capabilities first, so that a fallback sequence never
  // takes a code the terminfo entry gave to another key.
  for (const KeyTableEntry& entry : KeyTable()) {
    const int code = resolver.CodeForCapability(entry.capability);
    if (code > 0) map.keys_.try_emplace(code, entry.key);
  }
  for (const KeyTableEntry& entry : KeyTable()) {
    for (const char* sequence : entry.fallbacks) {
      if (sequence == nullptr) continue;
      const int code = resolver.CodeForSequence(sequence);
      if (code > 0) map.keys_.try_emplace(code, entry.key);
    }
  }
  return map;
}

std::optional<KeyCode> KeyMap::Lookup(int keyCode) const {
  const auto found = keys_.find(keyCode);
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

std::optional<RawKey> KeyDecoder::Take(RawKeyInput& input) {
  if (heldBack_) {
    std::optional<RawKey> key = heldBack_;
    heldBack_.reset();
    return key;
  }
  return input.Next();
}

std::optional<KeyEvent> KeyDecoder::FromCharacter(std::uint32_t ch) const {
  if (ch == key::kCtrlC) return KeyEvent::Break();
  // Terminals send 127 or 8 for Backspace; the PC reads 8.
  if (ch == kDelete) return Ordinary(key::kBackspace);
  const auto byte = ByteOfGlyph(ch);
  if (!byte) return std::nullopt;
  return Ordinary(*byte);
}

std::optional<KeyEvent> KeyDecoder::Decode(RawKeyInput& input) {
  while (std::optional<RawKey> raw = Take(input)) {
    if (raw->isKeyCode) {
      if (const auto pcKey = map_.Lookup(static_cast<int>(raw->value))) return KeyEvent::Key(*pcKey);
      continue;  // a key the PC has no code for (or ncurses' resize note)
    }
    if (raw->value == key::kEsc) {
      // ncurses has already waited the escape delay: what follows at once
      // was sent together with the ESC.
      std::optional<RawKey> next = input.Next();
      if (next && !next->isKeyCode) {
        if (const auto scan = AltScanCode(next->value)) return Extended(*scan);
      }
      heldBack_ = next;
      return Ordinary(key::kEsc);
    }
    if (auto event = FromCharacter(raw->value)) return event;
  }
  return std::nullopt;
}

}  // namespace selfdoc
