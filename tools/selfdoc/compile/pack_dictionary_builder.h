#pragma once
// Chooses the PackDictionary of a packed document and packs line text with
// it. The dictionary holds up to 128 substrings; each stands in a line as one
// code byte 127..254, and a line is stored in its fewest bytes (an optimal
// parse: a shortest path over the line's characters).
//
// The choice (docs/manuscript-format.md, "Packing"): start from the 2048
// substrings of 2 to 6 characters that would save most on their own, parse
// the whole text optimally with all of them, and drop the fifth that would
// cost least to lose (what each saves in the parse over the best coding of
// its own characters without it), again and again until 128 are left; then
// try swapping the weakest entries for the substrings that the final parse
// says would save most, keeping a swap only when the whole text gets smaller.
// A one-character entry would save nothing, so none is chosen for saving;
// the compiler adds one for a byte that must not stand first in a line as
// itself (PackLine).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/line_format.h"
#include "selfdoc/compile/substring_table.h"

namespace selfdoc::authoring {

inline constexpr std::size_t kPackEntryMin = 2;
inline constexpr std::size_t kPackEntryMax = 6;
inline constexpr std::size_t kPackEntries = 128;
inline constexpr std::uint8_t kFirstPackCode = line_format::kFirstDictionaryCode;

// True for a character that may be part of a dictionary entry: an entry's
// text is drawn as it stands, so it holds only printable ASCII and never the
// page-break character, a tab or an attribute control byte.
bool PackableChar(std::uint8_t c, std::uint8_t hiddenChar);

// The entries for texts (the parts of lines that may be packed), the most
// useful first.
std::vector<std::string> BuildPackDictionary(const std::vector<std::string>& texts, std::uint8_t hiddenChar);

class PackEncoder {
 public:
  explicit PackEncoder(const std::vector<std::string>& entries);
  // text with dictionary codes in place of entries, as short as it can be.
  std::string Pack(std::string_view text) const;
  // The code of the one-character entry c (0 when there is none): a line's
  // first character that would be taken for a marker is stored as one.
  std::uint8_t SingleCode(std::uint8_t c) const { return singles_[c]; }

 private:
  SubstringTable<std::uint8_t> codes_;
  std::array<std::uint8_t, 256> singles_{};
};

}  // namespace selfdoc::authoring
