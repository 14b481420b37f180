#include "document/zstd_frames.h"

// The compressing half of the zstd frames, in a file of its own: a viewer
// only reads frames, and a linker that keeps whole object files (MinGW's)
// then leaves zstd's compressor out of it.

#include <stdexcept>
#include <string>

#if SELFDOC_ZSTD
#include <zstd.h>
#endif

namespace selfdoc {

#if SELFDOC_ZSTD

namespace {

ZSTD_CCtx* Compression(void* context) { return static_cast<ZSTD_CCtx*>(context); }

}  // namespace

FrameCompressor::FrameCompressor(int level) : context_(ZSTD_createCCtx()) {
  if (context_ == nullptr) throw std::bad_alloc();
  ZSTD_CCtx_setParameter(Compression(context_), ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(Compression(context_), ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setParameter(Compression(context_), ZSTD_c_contentSizeFlag, 1);
}

FrameCompressor::~FrameCompressor() { ZSTD_freeCCtx(Compression(context_)); }

std::size_t FrameCompressor::Append(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
  const std::size_t at = out.size();
  out.resize(at + ZSTD_compressBound(bytes.size()));
  const std::size_t made = ZSTD_compress2(Compression(context_), out.data() + at, out.size() - at, bytes.data(), bytes.size());
  if (ZSTD_isError(made) != 0) throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(made));
  out.resize(at + made);
  return made;
}

#else

FrameCompressor::FrameCompressor(int) : context_(nullptr) {}
FrameCompressor::~FrameCompressor() = default;
std::size_t FrameCompressor::Append(std::span<const std::uint8_t>, std::vector<std::uint8_t>&) {
  throw std::runtime_error("this program was built without zstd");
}

#endif

}  // namespace selfdoc
