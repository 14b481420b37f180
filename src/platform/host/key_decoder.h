#pragma once
// Turning what ncurses reads into the PC keys of KeyEvent. Nothing here talks
// to a terminal, so the tests drive it with scripted input.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/host/key_table.h"
#include "platform/key_source.h"

namespace selfdoc {

// Where a key table row finds its ncurses key code: from the terminal's
// terminfo entry, or by defining the fallback sequence. 0 is "no code".
class KeyCodeResolver {
 public:
  virtual ~KeyCodeResolver() = default;
  virtual int CodeForCapability(const char* capability) = 0;
  virtual int CodeForSequence(const char* sequence) = 0;
};

// ncurses key codes of this terminal to PC keys, built once when it opens.
class KeyMap {
 public:
  static KeyMap Build(KeyCodeResolver& resolver);
  std::optional<KeyCode> Lookup(int keyCode) const;
  std::size_t size() const { return keys_.size(); }

 private:
  std::unordered_map<int, KeyCode> keys_;
};

// One item of input: a character (Unicode, from the locale) or an ncurses key
// code for a key it decoded itself.
struct RawKey {
  bool isKeyCode = false;
  std::uint32_t value = 0;
};

// Input that is already there; Next never waits (except ncurses' own short
// wait for the rest of an escape sequence).
class RawKeyInput {
 public:
  virtual ~RawKeyInput() = default;
  virtual std::optional<RawKey> Next() = 0;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyMap map) : map_(std::move(map)) {}

  // The next key from what is waiting, or nothing when no complete key is.
  // Keys without a PC form are skipped. ESC followed at once by a letter or
  // digit is Alt and that key; a lone ESC is Esc. Ctrl-C is Ctrl-Break.
  std::optional<KeyEvent> Decode(RawKeyInput& input);

  const KeyMap& map() const { return map_; }

 private:
  std::optional<RawKey> Take(RawKeyInput& input);
  std::optional<KeyEvent> FromCharacter(std::uint32_t ch) const;

  KeyMap map_;
  std::optional<RawKey> heldBack_;
};

}  // namespace selfdoc
