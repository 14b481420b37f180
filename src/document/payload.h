#pragma once
// The bound payload: the document appended to the viewer executable,
// followed by a 32-byte trailer at the very end of the file. The trailer's
// version says which layout the payload has.
//
// Version 1, the classic blocks:
//   image (36,960) | dictionary (896) | volume 1 used bytes | volume 2 used bytes | trailer
//   trailer: "SELFDOC\0", u32 version (1), u32 image size, u32 dictionary size,
//            u32 n1, u32 n2, u32 CRC-32 of every payload byte before the trailer
// Version 2, blocks of lines compressed with zstd: payload_v2.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "platform/random_access_file.h"

namespace selfdoc {

inline constexpr std::size_t kTrailerSize = 32;
inline constexpr std::uint32_t kPayloadVersion = 1;
inline constexpr char kPayloadMagic[8] = {'S', 'E', 'L', 'F', 'D', 'O', 'C', '\0'};

// The error of a file that carries no payload (no trailer at its end). The
// viewer prints it after its name, as one line.
inline constexpr std::string_view kNoPayloadError =
    "no document is bound to this program; bind one with: selfdoc build MANUSCRIPT -o OUTPUT";

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The payload bytes (blocks and trailer) for the blocks' used volume bytes.
std::vector<std::uint8_t> EncodePayload(const DocumentBlocks& blocks);

// Finds the payload at the end of file bytes, checks it and loads the document.
// The error says which check failed: no payload (kNoPayloadError), wrong
// version, wrong sizes, truncated, checksum mismatch, or an invalid document.
// A version-2 document keeps a copy of its compressed blocks, each of which
// is checked here.
LoadResult LoadPayload(std::span<const std::uint8_t> fileBytes);

// Loads the payload at the end of a file the host opened, as
// LoadPayloadFromFile does; errors name the file as path. A version-2
// document reads its compressed blocks into memory from a file the caller
// keeps; from a file it is given, it keeps the file and reads them on
// demand (through the file's map where it has one), checking the first
// block here and each other as it is read.
LoadResult LoadPayloadFrom(RandomAccessFile& file, const std::string& path, MemoryArena* arena = nullptr);
LoadResult LoadPayloadFrom(std::shared_ptr<RandomAccessFile> file, const std::string& path,
                           MemoryArena* arena = nullptr);

// Opens a file through the host's open and loads the payload at its end
// (only the tail it needs). A file that cannot be read, or a damaged payload,
// gives an error that names the file; a file without payload gives
// kNoPayloadError as it is. With an arena that has room, the blocks are read
// straight into it and the document reads them there (Document::LoadPlaced);
// else into blocks of its own. A version-2 document keeps the file open and
// uses no arena.
LoadResult LoadPayloadFromFile(const std::string& path, const RandomAccessOpener& open, MemoryArena* arena = nullptr);

}  // namespace selfdoc
