/*
 * Reads back one compressed block, refusing it before decompression unless its frame agrees with
 * the size and checksum the caller expects. Decompress runs FrameError first and sizes the output
 * only once that passes; zstd then checks the content against the checksum in the frame. Errors
 * come back as text that continues a sentence, and an empty string means success. Built without
 * zstd, every Decompress call returns an error.
 */
#include "document/zstd_frames.h"

#include <stdexcept>

#include "document/payload_v2_layout.h"

#if SELFDOC_ZSTD
#include <zstd.h>
#endif

namespace selfdoc {

using std::to_string;

std::uint32_t FrameChecksum(std::span<const std::uint8_t> frame) {
  return frame.size() < 4 ? 0 : v2::GetU32(frame.data() + frame.size() - 4);
}

#if SELFDOC_ZSTD

namespace {

// The frame header's descriptor byte follows the magic number; its bit 2
// says the frame ends with a content checksum.
constexpr std::uint32_t kFrameMagic = 0xFD2FB528;
constexpr std::uint8_t kChecksumFlag = 0x04;

std::string FrameError(std::span<const std::uint8_t> frame, std::uint32_t size, std::uint32_t checksum) {
  if (frame.size() < 5 || v2::GetU32(frame.data()) != kFrameMagic) return "is not a zstd frame";
  // An unknown size or an unreadable header comes back as a value near the top of 64 bits, which
  // no 32-bit size equals.
  if (ZSTD_getFrameContentSize(frame.data(), frame.size()) != size) {
    return "does not say its size of " + to_string(size) + " bytes";
  }
  if ((frame[4] & kChecksumFlag) == 0) return "carries no checksum";
  // Trailing bytes, a second frame or a cut-off one fail here, so the last four bytes compared
  // next really are this frame's checksum.
  if (ZSTD_findFrameCompressedSize(frame.data(), frame.size()) != frame.size()) {
    return "is not one zstd frame of " + to_string(frame.size()) + " bytes";
  }
  if (FrameChecksum(frame) != checksum) return "has another checksum than the block table's";
  return {};
}

ZSTD_DCtx* Decompression(void* context) { return static_cast<ZSTD_DCtx*>(context); }

}  // namespace

FrameDecompressor::FrameDecompressor() : context_(ZSTD_createDCtx()) {}

FrameDecompressor::~FrameDecompressor() { ZSTD_freeDCtx(Decompression(context_)); }

std::string FrameDecompressor::Decompress(std::span<const std::uint8_t> frame, std::uint32_t size,
                                          std::uint32_t checksum, std::vector<std::uint8_t>& out) {
  if (std::string error = FrameError(frame, size, checksum); !error.empty()) return error;
  out.resize(size);
  // Without a context, the one-shot call does the same work with a temporary one. On failure, out
  // keeps its new size.
  const std::size_t made = context_ != nullptr
                               ? ZSTD_decompressDCtx(Decompression(context_), out.data(), size, frame.data(), frame.size())
                               : ZSTD_decompress(out.data(), size, frame.data(), frame.size());
  if (ZSTD_isError(made) != 0) return std::string("does not decompress: ") + ZSTD_getErrorName(made);
  if (made != size) return "decompresses to " + to_string(made) + " bytes, not " + to_string(size);
  return {};
}

#else

FrameDecompressor::FrameDecompressor() : context_(nullptr) {}
FrameDecompressor::~FrameDecompressor() = default;
std::string FrameDecompressor::Decompress(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t,
                                          std::vector<std::uint8_t>&) {
  return "cannot be read: this viewer was built without zstd";
}

#endif

}  // namespace selfdoc
