// The key decoder on any bytes a terminal could send: no crash, every byte
// settled in the end, and the keys the same whether the bytes arrive at once
// or split at any points (the rest of a sequence waits for more while the
// escape delay has not passed).
//
// Input: the first byte chooses UTF-8 (bit 0) and the split points (its
// other bits seed them); the rest is what the terminal sends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_decoder.h"

namespace {

using selfdoc::KeyDecoder;
using selfdoc::KeyEvent;
using selfdoc::KeyMap;

// Capabilities as an xterm-like entry has them, with a key string that is a
// prefix of another's.
class Entry final : public selfdoc::KeySequenceSource {
 public:
  std::string SequenceOf(selfdoc::Capability capability) override {
    using selfdoc::Capability;
    if (capability == Capability::kKf1) return "\033OP";
    if (capability == Capability::kKbs) return "\177";
    if (capability == Capability::kKcuu1) return "\033[A";
    if (capability == Capability::kKf13) return "\033[1;2";  // shorter than Shift-F1's fallback
    return {};
  }
};

std::vector<std::uint32_t> Codes(KeyDecoder& decoder, std::string_view bytes, std::uint32_t splits) {
  std::vector<std::uint32_t> codes;
  auto take = [&](bool settled) {
    while (const auto event = decoder.Next(settled)) {
      codes.push_back(static_cast<std::uint32_t>(event->kind) << 16 | static_cast<std::uint32_t>(event->key.code) << 1 |
                      static_cast<std::uint32_t>(event->key.extended));
    }
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = splits == 0 ? bytes.size() - at : 1 + (splits & 7);
    splits >>= 3;
    decoder.Feed(bytes.substr(at, length));
    at += std::min(length, bytes.size() - at);
    take(false);
  }
  take(true);
  if (decoder.Holding()) std::abort();  // settled bytes are never kept
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::uint32_t splits = data[0] >> 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  static const KeyMap map = [] {
    Entry entry;
    return KeyMap::Build(entry);
  }();
  KeyDecoder whole(map, utf8);
  KeyDecoder split(map, utf8);
  if (Codes(whole, bytes, 0) != Codes(split, bytes, splits | 1)) std::abort();
  return 0;
}
