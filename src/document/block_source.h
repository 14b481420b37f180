#pragma once
// Where a version-2 document's compressed blocks are read from: the bound
// file (mapped where the host maps files, else read at an offset), or bytes
// held in memory. Offsets are from the start of the blocks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/random_access_file.h"

namespace selfdoc {

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // The size bytes at offset: straight from the map or the memory, or read
  // into buffer. Empty when they cannot be read (size is never 0).
  virtual std::span<const std::uint8_t> Read(std::uint64_t offset, std::size_t size,
                                             std::vector<std::uint8_t>& buffer) = 0;
  // The bytes Read gave are used no more: a mapped file lets them go, so that
  // reading a whole document through its map does not keep it all in memory.
  virtual void Release(std::uint64_t /*offset*/, std::size_t /*size*/) {}
};

// The blocks held in memory.
std::shared_ptr<BlockSource> MemoryBlockSource(std::vector<std::uint8_t> blocks);

// The blocks that lie size bytes from start in file, which the source keeps
// open; the file's map where it has one.
std::shared_ptr<BlockSource> FileBlockSource(std::shared_ptr<RandomAccessFile> file, std::uint64_t start,
                                             std::uint64_t size);

}  // namespace selfdoc
