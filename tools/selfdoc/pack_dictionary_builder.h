#pragma once
// Chooses the PackDictionary of a packed document and packs line text with
// it. The dictionary holds up to 128 substrings of 2 to 6 characters; each
// stands in a line as one code byte 127..254. The builder picks, one entry at
// a time, the substring that saves the most bytes in the text not yet packed
// (greedy), and packing then finds the shortest coding of each line.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/line_format.h"

namespace selfdoc::authoring {

inline constexpr std::size_t kPackEntryMin = 2;
inline constexpr std::size_t kPackEntryMax = 6;
inline constexpr std::size_t kPackEntries = 128;
inline constexpr std::uint8_t kFirstPackCode = line_format::kFirstDictionaryCode;

// True for a character that may be part of a dictionary entry: an entry's
// text is drawn as it stands, so it holds only printable ASCII and never the
// page-break character, a tab or an attribute control byte.
bool PackableChar(std::uint8_t c, std::uint8_t hiddenChar);

// The entries for texts (the parts of lines that may be packed), best first.
std::vector<std::string> BuildPackDictionary(const std::vector<std::string>& texts, std::uint8_t hiddenChar);

class PackEncoder {
 public:
  explicit PackEncoder(const std::vector<std::string>& entries);
  // text with dictionary codes in place of entries, as short as it can be.
  std::string Pack(std::string_view text) const;

 private:
  std::unordered_map<std::string, std::uint8_t> codes_;
};

}  // namespace selfdoc::authoring
