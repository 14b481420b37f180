#pragma once
// Loading a version-2 payload: its trailer, its header part (checked whole
// against its CRC-32, every size and count in it checked before use), and
// the blocks, read on demand from where the payload lies.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "document/document.h"
#include "platform/random_access_file.h"

namespace selfdoc {

// The payload of version 2 at the end of fileBytes, whose trailer's magic and
// version have been read. Every block is decompressed and checked too, and
// the document keeps a copy of the compressed blocks.
LoadResult LoadPayloadV2(std::span<const std::uint8_t> fileBytes);

// The same from a file of fileSize bytes that the document keeps open and
// reads its blocks from (through its map where it has one), trailer being
// the file's last 32 bytes. Of the blocks only the first is checked here
// (what the first screen needs); the others as they are read. Errors name the
// file as path.
LoadResult LoadPayloadV2From(std::shared_ptr<RandomAccessFile> file, std::span<const std::uint8_t> trailer,
                             const std::string& path);

// The same from a file the caller keeps: the compressed blocks are read into
// memory.
LoadResult LoadPayloadV2Copied(RandomAccessFile& file, std::span<const std::uint8_t> trailer, const std::string& path);

}  // namespace selfdoc
