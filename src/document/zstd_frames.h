#pragma once
// The zstd frames a version-2 document's blocks are stored in: one frame a
// block, with its content size and checksum. The one place that calls zstd.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace selfdoc {

class FrameCompressor {
 public:
  explicit FrameCompressor(int level);
  ~FrameCompressor();
  FrameCompressor(const FrameCompressor&) = delete;
  FrameCompressor& operator=(const FrameCompressor&) = delete;
  // Appends bytes as one frame to out; gives the frame's size. Throws
  // std::runtime_error when zstd fails (or is not built in).
  std::size_t Append(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);

 private:
  void* context_;
};

class FrameDecompressor {
 public:
  FrameDecompressor();
  ~FrameDecompressor();
  FrameDecompressor(const FrameDecompressor&) = delete;
  FrameDecompressor& operator=(const FrameDecompressor&) = delete;
  // Decompresses frame, which must be exactly one zstd frame that names its
  // size (size) and carries its content checksum (checksum, its last four
  // bytes), into out (resized to size). What is wrong, or empty.
  std::string Decompress(std::span<const std::uint8_t> frame, std::uint32_t size, std::uint32_t checksum,
                         std::vector<std::uint8_t>& out);

 private:
  void* context_;
};

// The content checksum at the end of a frame (its last four bytes).
std::uint32_t FrameChecksum(std::span<const std::uint8_t> frame);

}  // namespace selfdoc
