/*
 * Gives out ranges of compressed blocks through one interface, whether they lie in memory, in a
 * file's map or in an unmapped file. The first two return views of bytes that stay in place, while
 * the third fills the caller's buffer, so its result lasts until that buffer is next changed. A
 * range outside the blocks reads as empty.
 */
#include "document/block_source.h"

#include <algorithm>
#include <utility>

namespace selfdoc {

namespace {

class MemorySource final : public BlockSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> blocks) : blocks_(std::move(blocks)) {}
  std::span<const std::uint8_t> Read(std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>&) override {
    // Written as a subtraction so that offset + size cannot overflow. With 100 bytes, offset 90
    // and size 20, 20 > 10 refuses the read.
    if (offset > blocks_.size() || size > blocks_.size() - offset) return {};
    return std::span(blocks_).subspan(static_cast<std::size_t>(offset), size);
  }

 private:
  std::vector<std::uint8_t> blocks_;
};

class FileSource final : public BlockSource {
 public:
  FileSource(std::shared_ptr<RandomAccessFile> file, std::uint64_t start, std::uint64_t size)
      : file_(std::move(file)), start_(start), size_(size) {
    const std::span<const std::uint8_t> map = file_->Map();
    // The map is used when it covers the whole range of blocks; otherwise reads go through ReadAt.
    // file_ is kept for both ways.
    if (start_ <= map.size() && size_ <= map.size() - start_) {
      map_ = map.subspan(static_cast<std::size_t>(start_), static_cast<std::size_t>(size_));
      mapped_ = true;
    }
  }

  std::span<const std::uint8_t> Read(std::uint64_t offset, std::size_t size,
                                     std::vector<std::uint8_t>& buffer) override {
    if (offset > size_ || size > size_ - offset) return {};
    if (mapped_) return map_.subspan(static_cast<std::size_t>(offset), size);
    buffer.resize(size);
    if (!file_->ReadAt(buffer, start_ + offset)) return {};
    return buffer;
  }

  // The system maps a file in runs of pages (up to 2 MiB at once), so a read
  // maps again pages of blocks let go before: their neighbourhood goes too.
  // Nothing reads the map once a block is decompressed.
  void Release(std::uint64_t offset, std::size_t size) override {
    // Unmapped bytes sit in the caller's buffer, so there is nothing to let go.
    if (!mapped_) return;
    constexpr std::uint64_t kNeighbourhood = 2 * 1024 * 1024;
    // Both ends are held within the blocks. For 10 MiB of blocks and a read of 1 MiB at 5 MiB, the
    // range released is 3 to 8 MiB, shifted by start_ to its place in the file.
    const std::uint64_t first = offset > kNeighbourhood ? offset - kNeighbourhood : 0;
    const std::uint64_t end = std::min(size_, offset + size + kNeighbourhood);
    file_->ReleaseMapped(start_ + first, static_cast<std::size_t>(end - first));
  }

 private:
  std::shared_ptr<RandomAccessFile> file_;
  std::uint64_t start_;
  std::uint64_t size_;
  std::span<const std::uint8_t> map_;
  bool mapped_ = false;
};

}  // namespace

std::shared_ptr<BlockSource> MemoryBlockSource(std::vector<std::uint8_t> blocks) {
  return std::make_shared<MemorySource>(std::move(blocks));
}

std::shared_ptr<BlockSource> FileBlockSource(std::shared_ptr<RandomAccessFile> file, std::uint64_t start,
                                             std::uint64_t size) {
  return std::make_shared<FileSource>(std::move(file), start, size);
}

}  // namespace selfdoc
