/*
 * Turns a line number into the bytes of that line, decompressing its block when needed. Line finds
 * the block's index, Block looks it up among the kept ones, and Decode reads and checks it on a
 * miss, putting a notice in its place when the check fails. CheckBlock takes the same read and
 * check but reports the error and leaves the cache alone. Reads share one buffer and one
 * decompressor without a lock, so calls on one cache must not overlap.
 */
#include "document/block_cache.h"

#include <algorithm>
#include <cstring>

#include "document/line_format.h"
#include "document/payload_v2.h"
#include "document/payload_v2_layout.h"
#include "document/zstd_frames.h"

namespace selfdoc {

namespace {

using std::to_string;

std::string LinesOf(const BlockEntry& entry) {
  return "lines " + to_string(entry.firstLine) + ".." + to_string(entry.firstLine + entry.lines - 1);
}

// The lines of a decompressed block: starts rising from 0, each line ended by
// its one carriage return, the last at the end of the text.
std::string LinesError(const DecodedBlock& block, const BlockEntry& entry) {
  const std::size_t textStart = block.TextStart();
  const std::uint8_t* text = block.bytes.data() + textStart;
  const std::size_t textSize = block.bytes.size() - textStart;
  // This pass covers the order of all starts first, so the next loop can take a line's end from
  // the start after it.
  for (std::uint32_t i = 1; i < block.lines; ++i) {
    if (block.LineStart(i) <= block.LineStart(i - 1)) {
      return "line " + to_string(entry.firstLine + i) + " starts at " + to_string(block.LineStart(i)) +
             ", not after the line before it (at " + to_string(block.LineStart(i - 1)) + "): lines out of order";
    }
  }
  for (std::uint32_t i = 0; i < block.lines; ++i) {
    const std::size_t start = block.LineStart(i);
    const std::size_t end = i + 1 < block.lines ? block.LineStart(i + 1) : textSize;
    const auto line = [&entry, i] { return "line " + to_string(entry.firstLine + i); };
    if (i == 0 && start != 0) return line() + " starts at " + to_string(start) + ", not at the block's start";
    // Must come before the reads below: it keeps end - 1 inside the text and end - start - 1 from
    // wrapping. After the first pass, end <= start can still happen for the last line, whose start
    // may lie at or past the text's end.
    if (end <= start || end > textSize) {
      return line() + " ends at " + to_string(end) + ", not after its start " + to_string(start) +
             " within the block's " + to_string(textSize) + " bytes";
    }
    // The carriage return is not counted, so an empty line has length 0.
    if (end - start - 1 > v2::kMaxLineBytes) return line() + " is longer than " + to_string(v2::kMaxLineBytes) + " bytes";
    if (text[end - 1] != line_format::kCarriageReturn) return line() + " does not end with a carriage return";
    if (std::memchr(text + start, line_format::kCarriageReturn, end - start - 1) != nullptr) {
      return line() + " holds a carriage return before its end";
    }
  }
  return {};
}

bool Covers(const BlockEntry& entry, int n) {
  const auto line = static_cast<std::uint32_t>(n);
  // Subtracting after the first test avoids firstLine + lines, which could overflow. With
  // firstLine 501 and 500 lines, 1000 is inside and 1001 is not, as 1001 - 501 = 500.
  return line >= entry.firstLine && line - entry.firstLine < entry.lines;
}

}  // namespace

// Widened before the multiplication, so that a large line count does not overflow 32 bits.
std::size_t DecodedBlock::TextStart() const { return std::size_t{lines} * v2::kLineStartSize; }

std::size_t DecodedBlock::LineStart(std::uint32_t i) const {
  return v2::GetU32(bytes.data() + std::size_t{i} * v2::kLineStartSize);
}

std::string DecodeBlock(std::span<const std::uint8_t> compressed, const BlockEntry& entry,
                        std::uint32_t blockTextLimit, DecodedBlock& block, FrameDecompressor* context) {
  const std::string what = "block of " + LinesOf(entry) + " ";
  // The loader has checked the sizes against each other; these keep a
  // block read on its own from trusting them.
  const std::size_t starts = std::size_t{entry.lines} * v2::kLineStartSize;
  // A line takes at least its start entry and its carriage return, hence starts + entry.lines as
  // the smallest size. That test comes before entry.size - starts, which would otherwise wrap.
  if (compressed.size() != entry.compressedSize || compressed.size() < 4 || entry.lines == 0 ||
      entry.size < starts + entry.lines || entry.size - starts > blockTextLimit) {
    return what + "has wrong sizes";
  }
  // Set before the frame is checked, so after an error the block is half filled and callers must
  // discard it.
  block.lines = entry.lines;
  FrameDecompressor own;
  FrameDecompressor& decompressor = context != nullptr ? *context : own;
  if (std::string error = decompressor.Decompress(compressed, entry.size, entry.checksum, block.bytes); !error.empty()) {
    return what + error;
  }
  if (std::string error = LinesError(block, entry); !error.empty()) return what + "is damaged: " + error;
  return {};
}

DecodedBlock DamagedBlock(const BlockEntry& entry) {
  const std::string notice = "[" + LinesOf(entry) + " of this document are damaged and cannot be shown]";
  DecodedBlock block;
  // At least one line, so that the notice has a place even for an entry with no lines.
  block.lines = std::max<std::uint32_t>(entry.lines, 1);
  for (std::uint32_t i = 0; i < block.lines; ++i) {
    // The starts match the text built below. For a notice of 60 bytes and 3 lines they are 0, 61
    // and 62, with returns at 60, 61 and 62, which is the form LinesError accepts.
    v2::PutU32(block.bytes, i == 0 ? 0 : static_cast<std::uint32_t>(notice.size() + i));
  }
  block.bytes.insert(block.bytes.end(), notice.begin(), notice.end());
  block.bytes.insert(block.bytes.end(), block.lines, line_format::kCarriageReturn);
  return block;
}

BlockCache::BlockCache(std::shared_ptr<const Version2Tables> tables)
    : tables_(std::move(tables)), decompressor_(std::make_unique<FrameDecompressor>()) {
  cached_.reserve(kCachedBlocks);
}

BlockCache::~BlockCache() = default;

std::size_t BlockCache::BlockOf(int n) const {
  const std::vector<BlockEntry>& blocks = tables_->blocks;
  const auto after = std::upper_bound(blocks.begin(), blocks.end(), static_cast<std::uint32_t>(n),
                                      [](std::uint32_t line, const BlockEntry& e) { return line < e.firstLine; });
  return static_cast<std::size_t>(after - blocks.begin()) - 1;
}

std::string BlockCache::CheckBlock(std::size_t i) {
  const BlockEntry& entry = tables_->blocks[i];
  const std::span<const std::uint8_t> compressed = tables_->source->Read(entry.offset, entry.compressedSize, readBuffer_);
  if (compressed.empty()) return "block of " + LinesOf(entry) + " cannot be read";
  DecodedBlock block;
  std::string error = DecodeBlock(compressed, entry, tables_->blockTextLimit, block, decompressor_.get());
  tables_->source->Release(entry.offset, entry.compressedSize);
  return error;
}

std::shared_ptr<const DecodedBlock> BlockCache::Block(std::size_t i) {
  for (std::size_t c = 0; c < cached_.size(); ++c) {
    if (cached_[c].index != i) continue;
    // Moves entry c to the front and the ones before it back by one, which keeps the order of use:
    // A B C D with c = 2 becomes C A B D.
    std::rotate(cached_.begin(), cached_.begin() + static_cast<std::ptrdiff_t>(c),
                cached_.begin() + static_cast<std::ptrdiff_t>(c) + 1);
    return cached_.front().block;
  }
  // Decoded before anything is dropped. A damaged block's notice is kept like any other block, so
  // it is not read again until it falls out.
  std::shared_ptr<const DecodedBlock> block = Decode(i);
  if (cached_.size() == kCachedBlocks) cached_.pop_back();
  cached_.insert(cached_.begin(), Cached{i, block});
  return block;
}

std::shared_ptr<const DecodedBlock> BlockCache::Decode(std::size_t i) {
  const BlockEntry& entry = tables_->blocks[i];
  auto block = std::make_shared<DecodedBlock>();
  const std::span<const std::uint8_t> compressed = tables_->source->Read(entry.offset, entry.compressedSize, readBuffer_);
  // The error text is dropped here, as the reader sees the notice; CheckBlock is the way to get
  // it. Replacing the whole block also clears what a failed decompression left behind.
  if (compressed.empty() || !DecodeBlock(compressed, entry, tables_->blockTextLimit, *block, decompressor_.get()).empty()) {
    *block = DamagedBlock(entry);
  }
  // Not before this point: compressed may point straight into the mapped file.
  tables_->source->Release(entry.offset, entry.compressedSize);
  return block;
}

StoredLine BlockCache::Line(int n) {
  // Lines are mostly asked for near the last one: its block first.
  std::size_t i = 0;
  // Reading onward through a block takes this path and skips the binary search.
  if (!cached_.empty() && Covers(tables_->blocks[cached_.front().index], n)) {
    i = cached_.front().index;
  } else {
    i = BlockOf(n);
  }
  std::shared_ptr<const DecodedBlock> block = Block(i);
  const auto inBlock = static_cast<std::uint32_t>(n) - tables_->blocks[i].firstLine;
  const std::size_t textStart = block->TextStart();
  // Braced initialisers are evaluated from left to right, so block is still set when its text and
  // line start are read, and is moved into the result last. Moving it earlier would leave a null
  // pointer to read through.
  return {VolumeBytes(block->bytes.data() + textStart, block->bytes.size() - textStart), block->LineStart(inBlock),
          std::move(block)};
}

}  // namespace selfdoc
