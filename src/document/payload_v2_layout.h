#pragma once
// The byte layout of a version-2 payload, for its writer and its loader
// (docs/payload-format.md tells the same in words). Little-endian
// throughout; offsets are from the start of each part.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::v2 {

// The trailer's fields after the magic and the version.
inline constexpr std::size_t kTrailerHeaderSize = 12;  // u32
inline constexpr std::size_t kTrailerBlocksSize = 16;  // u64
inline constexpr std::size_t kTrailerReserved = 24;    // u32, 0
inline constexpr std::size_t kTrailerChecksum = 28;    // u32 CRC-32 of the header part

// The fixed start of the header part: one byte each, then u32 fields.
inline constexpr std::size_t kLeftMargin = 0;
inline constexpr std::size_t kColourScheme = 1;
inline constexpr std::size_t kOwnStatusAttr = 2;
inline constexpr std::size_t kOwnTextAttr = 3;
inline constexpr std::size_t kOwnEmphasisAttr1 = 4;
inline constexpr std::size_t kOwnEmphasisAttr2 = 5;
inline constexpr std::size_t kOwnEmphasisAttr3 = 6;
inline constexpr std::size_t kCustomMenuAttr = 7;
inline constexpr std::size_t kCustomMenuHighlightAttr = 8;
inline constexpr std::size_t kMenuStyle = 9;
inline constexpr std::size_t kOutputPermission = 10;
inline constexpr std::size_t kHiddenChar = 11;
inline constexpr std::size_t kMenuScreenFlag = 12;
inline constexpr std::size_t kEncoding = 13;
inline constexpr std::size_t kReservedBytes = 14;  // 2 bytes, 0
inline constexpr std::size_t kMaxMarkedLinesField = 16;
inline constexpr std::size_t kLineCount = 20;
inline constexpr std::size_t kMenuScreenLines = 24;
inline constexpr std::size_t kBannerLineCount = 28;
inline constexpr std::size_t kMenuEntryCount = 32;
inline constexpr std::size_t kSectionCount = 36;
inline constexpr std::size_t kInfoLineCount = 40;
inline constexpr std::size_t kLinkCount = 44;
inline constexpr std::size_t kBlockCount = 48;
inline constexpr std::size_t kBlockLineLimit = 52;
inline constexpr std::size_t kBlockTextLimit = 56;
inline constexpr std::size_t kReservedWord = 60;  // u32, 0
inline constexpr std::size_t kFixedHeaderSize = 64;

// The smallest record of each table: what a count is checked against before
// anything is read or reserved for it.
inline constexpr std::size_t kStringLengthSize = 4;                      // u32 length, then the bytes
inline constexpr std::size_t kMenuEntryMinSize = 1 + kStringLengthSize;  // u8 level, string
inline constexpr std::size_t kSectionSize = 4;                           // u32 first line
inline constexpr std::size_t kLinkMinSize = 16 + kStringLengthSize;      // line, first, last, section, address
inline constexpr std::size_t kBlockEntrySize = 24;  // u64 offset, u32 compressed, u32 size, u32 first line, u32 checksum

// A decompressed block: u32 start of each of its lines in its text, then the
// text (each line ended by its carriage return).
inline constexpr std::size_t kLineStartSize = 4;

inline void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
inline void PutU64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
inline void PutString(std::vector<std::uint8_t>& out, std::string_view text) {
  PutU32(out, static_cast<std::uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

inline std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
inline std::uint64_t GetU64(const std::uint8_t* p) { return GetU32(p) | std::uint64_t{GetU32(p + 4)} << 32; }

// Reads the header part front to back; every read checks that its bytes are
// there, and after the first that fails every read gives 0 and ok() stays
// false.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return bytes_.size() - at_; }
  bool Has(std::size_t n) const { return ok_ && n <= left(); }
  std::uint8_t U8() { return Take(1) ? bytes_[at_ - 1] : 0; }
  std::uint32_t U32() { return Take(4) ? GetU32(bytes_.data() + at_ - 4) : 0; }
  std::uint64_t U64() { return Take(8) ? GetU64(bytes_.data() + at_ - 8) : 0; }
  // The next n bytes; empty (and ok() false) when fewer are left.
  std::string_view Bytes(std::size_t n) {
    if (!Take(n)) return {};
    return {reinterpret_cast<const char*>(bytes_.data() + at_ - n), n};
  }

 private:
  bool Take(std::size_t n) {
    if (!Has(n)) {
      ok_ = false;
      return false;
    }
    at_ += n;
    return true;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace selfdoc::v2
