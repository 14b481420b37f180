#pragma once
// The blocks of a version-2 document in use: each decompressed and checked
// when a line of it is first asked for, the last few kept. A line holds its
// block (StoredLine::keep) for as long as it is read, so a block dropped from
// the cache lives on while any line of it is in use.
//
// A block that cannot be read or does not hold (its frame, checksum, sizes
// or line starts) reads as a notice on its first line and empty lines after:
// what the viewer shows instead of text it cannot trust.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/line_elements.h"
#include "document/version2_tables.h"
#include "document/zstd_frames.h"

namespace selfdoc {

// A block as decompressed: its line starts, then its text.
struct DecodedBlock {
  std::vector<std::uint8_t> bytes;
  std::uint32_t lines = 0;

  std::size_t TextStart() const;
  std::size_t LineStart(std::uint32_t i) const;  // i = 0..lines-1, from the text's start
};

// Decompresses the compressed frame of entry into block, checking the frame
// (one zstd frame with its content checksum, which must be entry's), its size
// and its lines (rising starts, each line ended by its only carriage return,
// none longer than a line may be). What is wrong, or empty. context is a
// decompressor to use again, or null for one of its own.
std::string DecodeBlock(std::span<const std::uint8_t> compressed, const BlockEntry& entry,
                        std::uint32_t blockTextLimit, DecodedBlock& block, FrameDecompressor* context = nullptr);

// The notice a damaged block reads as: its first line says which lines are
// lost, the others are empty.
DecodedBlock DamagedBlock(const BlockEntry& entry);

class BlockCache {
 public:
  static constexpr std::size_t kCachedBlocks = 8;

  explicit BlockCache(std::shared_ptr<const Version2Tables> tables);
  ~BlockCache();
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;

  // Stored line n (1..storedLineCount): its block's text, held by keep.
  StoredLine Line(int n);
  // Block i (0..blocks-1) decompressed, or its notice when it is damaged.
  std::shared_ptr<const DecodedBlock> Block(std::size_t i);
  // What is wrong with block i, read afresh; empty when it holds.
  std::string CheckBlock(std::size_t i);

 private:
  struct Cached {
    std::size_t index;
    std::shared_ptr<const DecodedBlock> block;
  };
  std::size_t BlockOf(int n) const;
  std::shared_ptr<const DecodedBlock> Decode(std::size_t i);

  std::shared_ptr<const Version2Tables> tables_;
  std::vector<Cached> cached_;  // most recently used first
  std::vector<std::uint8_t> readBuffer_;
  std::unique_ptr<FrameDecompressor> decompressor_;
};

}  // namespace selfdoc
