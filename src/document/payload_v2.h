#pragma once
// Version 2 of the bound payload: a document of any size, its text in
// zstd-compressed blocks of lines read on demand, with a table of contents
// (levels 1..6), link records and an encoding field. The byte layout is
// docs/payload-format.md; payload_v2_layout.h states it for the code.
//
//   blocks (B bytes) | header part (H bytes) | trailer (32 bytes)
//   trailer: "SELFDOC\0", u32 version (2), u32 H, u64 B, u32 0, u32 CRC-32 of the header part
//
// The CRC-32 covers the header part only, so that a start reads no more than
// it needs; each block is a zstd frame with its content checksum, checked
// when the block is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/document_content.h"

namespace selfdoc {

inline constexpr std::uint32_t kPayloadVersion2 = 2;

// What a version-2 document may hold. The loader refuses anything beyond.
namespace v2 {
// Every stored line (the manuscript's and the menu picture's) with its
// carriage return: 256 MiB.
inline constexpr std::uint64_t kMaxTextBytes = std::uint64_t{1} << 28;
inline constexpr std::uint64_t kMaxStoredLines = std::uint64_t{1} << 24;  // 16,777,216
inline constexpr std::size_t kMaxLineBytes = 65536;  // one line, its carriage return not counted
// The title, each banner line, menu entry, information line and link address.
inline constexpr std::size_t kMaxStringBytes = 65536;
// Banner lines, menu entries, sections, information lines and links, each.
inline constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 24;
inline constexpr int kMaxLevel = 6;
inline constexpr std::uint32_t kMaxColumn = std::uint32_t{1} << 24;
inline constexpr std::uint32_t kMaxMarkedLines = 0x7FFFFFFF;
// The header part with its tables: 1 GiB.
inline constexpr std::uint64_t kMaxHeaderBytes = std::uint64_t{1} << 30;

// A block holds at most this many lines and text bytes (carriage returns
// included) as the writer makes them; the loader takes what the header
// names, within the bounds below.
inline constexpr std::uint32_t kBlockLines = 1024;
inline constexpr std::uint32_t kBlockTextBytes = 256 * 1024;
inline constexpr std::uint32_t kMaxBlockLines = 65536;
inline constexpr std::uint32_t kMaxBlockTextBytes = 4 * 1024 * 1024;
// zstd's level: fast enough that a 100 MB text is bound in well under a second.
inline constexpr int kCompressionLevel = 3;
}  // namespace v2

// What in content a version-2 payload cannot store, in words naming it ("line
// 12 is 70000 bytes long; a line holds at most 65536"), or nothing. Beyond the
// limits above: a level outside 1..6, sections not rising or outside the
// manuscript's lines, a link outside the stored lines, to a section that does
// not exist, or with neither a section nor an address, links out of order.
std::optional<std::string> CheckContentLimits(const DocumentContent& content);

// The version-2 payload of content with its trailer, ready to append to a
// viewer. content must pass CheckContentLimits (else std::invalid_argument
// with its words).
std::vector<std::uint8_t> EncodePayloadV2(const DocumentContent& content);

}  // namespace selfdoc
