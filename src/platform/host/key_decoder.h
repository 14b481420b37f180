#pragma once
// Turning the bytes a terminal sends into the PC keys of KeyEvent. Nothing
// here talks to a terminal, so the tests drive it with scripted bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/key_table.h"
#include "platform/key_source.h"

namespace selfdoc {

// Where a key table row finds the sequence this terminal sends for it: its
// terminfo entry. "" when the entry lacks the capability.
class KeySequenceSource {
 public:
  virtual ~KeySequenceSource() = default;
  virtual std::string SequenceOf(Capability capability) = 0;
};

// This terminal's key sequences to PC keys, built once when it opens.
class KeyMap {
 public:
  // The entry's own sequences first, then the xterm fallbacks, then the
  // other families' forms; a sequence keeps the key it was first given, so a
  // fallback never takes a string of the entry's own.
  static KeyMap Build(KeySequenceSource& terminal);

  std::optional<KeyCode> Lookup(std::string_view sequence) const;
  // The longest sequence that bytes begins with: its length and key.
  std::optional<std::pair<std::size_t, KeyCode>> LongestAtStart(std::string_view bytes) const;
  // bytes is the start of a longer sequence.
  bool BeginsLonger(std::string_view bytes) const;
  std::size_t size() const { return keys_.size(); }

 private:
  // Adds in the order given; SortKeepingFirst then sorts and drops the later
  // of each sequence given twice.
  void Add(std::string sequence, KeyCode key);
  void SortKeepingFirst();

  std::vector<std::pair<std::string, KeyCode>> keys_;  // sorted by sequence
  std::size_t longest_ = 0;
};

class KeyDecoder {
 public:
  // utf8: the terminal sends characters in UTF-8; otherwise in the locale's
  // single-byte set.
  KeyDecoder(KeyMap map, bool utf8) : map_(std::move(map)), utf8_(utf8) {}

  // Characters outside code page 437 come as text-only events
  // (KeyEvent::Text) for typed lines to take, instead of being skipped.
  void DeliverTextCharacters(bool deliver) { textCharacters_ = deliver; }

  // Bytes as read from the terminal, a whole burst at once.
  void Feed(std::string_view bytes);

  // The next key of what was fed, or nothing when no complete key is there.
  // Bytes that may be the start of a longer key (an ESC, part of a sequence or
  // of a character) wait for more until settled: the escape delay passed and
  // nothing followed. The longest sequence of the map wins. ESC followed by a
  // letter or digit is Alt and that key; ESC alone is Esc. A sequence of no
  // key the PC has, and a character outside code page 437, are skipped; so
  // is ESC followed by a control key or the blank, as Alt and that key come
  // (but for Ctrl-C, which is Ctrl-Break with Alt too, and ESC ESC, which is
  // two Escs). A character from U+00A0 to U+00FF whose key 80h below has an
  // Alt code is that Alt key, with the character kept for typed text
  // (KeyEvent).
  // Ctrl-C is Ctrl-Break. A mouse report is a mouse event when it is a wheel
  // notch or a press of the first button, else skipped: in the SGR form
  // (ESC [ < b ; x ; y M), or in the old one that GNU screen forwards (ESC [ M
  // and three bytes of 32 plus button, column and row; past 95 a UTF-8
  // character each where the terminal sends mode 1005's coordinates). One
  // cut short is thrown away whole, and so is its rest when that comes in
  // the next read.
  std::optional<KeyEvent> Next(bool settled = false);

  // For a terminal that holds a lone ESC back until the next key and then
  // sends both together (GNU screen while mouse reports are on): ESC and a
  // key that came with it are Esc and then that key, but where Alt and that
  // key is one of keptAlt (scan codes: the Alt keys that have commands).
  void SplitHeldEscapes(std::vector<std::uint8_t> keptAlt);

  // Bytes are held that wait for the rest of their key.
  bool Holding() const { return start_ < buffer_.size(); }

  const KeyMap& map() const { return map_; }

 private:
  enum class Step : std::uint8_t { kKey, kSkipped, kWait };
  Step Decode(std::string_view bytes, bool settled, std::size_t& used, KeyEvent& event);
  Step DecodeEscape(std::string_view bytes, bool settled, std::size_t& used, KeyEvent& event);
  Step DecodeMouse(std::string_view bytes, bool settled, std::size_t& used, KeyEvent& event);
  Step DecodeOldMouse(std::string_view bytes, bool settled, std::size_t& used, KeyEvent& event);
  Step DecodeCharacter(std::string_view bytes, bool settled, std::size_t& used, KeyEvent& event) const;
  // The rest of a report cut short: digits and semicolons, then M or m.
  Step DropRestOfReport(std::string_view bytes, bool settled, std::size_t& used);
  // The rest of an old-form report cut short: the values that did not come.
  Step DropRestOfOldReport(std::string_view bytes, bool settled, std::size_t& used);

  KeyMap map_;
  bool utf8_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the bytes not yet decoded begin
  bool reportCut_ = false;  // a mouse report was cut short: its rest may follow
  int reportValuesMissing_ = 0;  // the same for the old form: its values still to come
  bool splitHeldEscapes_ = false;
  bool textCharacters_ = false;
  std::vector<std::uint8_t> keptAlt_;
};

}  // namespace selfdoc
