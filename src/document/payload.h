#pragma once
// The bound payload: the document blocks appended to the viewer executable,
// followed by a 32-byte trailer at the very end of the file.
//
//   image (36,960) | dictionary (896) | volume 1 used bytes | volume 2 used bytes | trailer
//   trailer: "SELFDOC\0", u32 version (1), u32 image size, u32 dictionary size,
//            u32 n1, u32 n2, u32 CRC-32 of every payload byte before the trailer

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"

namespace selfdoc {

inline constexpr std::size_t kTrailerSize = 32;
inline constexpr std::uint32_t kPayloadVersion = 1;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The payload bytes (blocks and trailer) for the blocks' used volume bytes.
std::vector<std::uint8_t> EncodePayload(const DocumentBlocks& blocks);

// Finds the payload at the end of file bytes, checks it and loads the document.
LoadResult LoadPayload(std::span<const std::uint8_t> fileBytes);

// Reads a file and loads the payload at its end; the error names the file.
LoadResult LoadPayloadFromFile(const std::string& path);

}  // namespace selfdoc
