/*
 * Splits a viewer's file into its program bytes and the document it may carry, and puts a new
 * payload behind such a program. ViewerRuntime loads the payload at the end of the file, cuts it
 * off by the length PayloadSize works out, and accepts the rest only if IsViewerProgram finds the
 * viewer's identity in it. Its bytes are what BoundProgram takes as runtime.
 */
#include "selfdoc/compile/binder.h"

#include <algorithm>
#include <functional>

#include "document/image_layout.h"
#include "document/payload.h"
#include "document/payload_v2_layout.h"
#include "document/viewer_identity.h"

namespace selfdoc::authoring {

bool IsViewerProgram(std::span<const std::uint8_t> program) {
  const std::boyer_moore_horspool_searcher searcher(kViewerIdentity.begin(), kViewerIdentity.end());
  return std::search(program.begin(), program.end(), searcher) != program.end();
}

namespace {

// Goes from the last byte down, so 34 12 (hex) gives 12, then 1234. The caller keeps offset + size
// within bytes, and size at most 8.
std::uint64_t Little(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t k = size; k-- > 0;) value = (value << 8) | bytes[offset + k];
  return value;
}

// The bytes of the payload a loaded document came from, at the end of
// fileBytes: its trailer names them (checked by the load).
std::size_t PayloadSize(const Document& document, std::span<const std::uint8_t> fileBytes) {
  if (document.formatVersion() == 1) {
    const DocumentBlocks& carried = document.blocks();
    return kTrailerSize + layout::kImageSize + layout::kDictionarySize + carried.volume1Used + carried.volume2Used;
  }
  const std::span<const std::uint8_t> trailer = fileBytes.last(kTrailerSize);
  return kTrailerSize + Little(trailer, v2::kTrailerHeaderSize, 4) + Little(trailer, v2::kTrailerBlocksSize, 8);
}

}  // namespace

RuntimeResult ViewerRuntime(std::vector<std::uint8_t> fileBytes, const std::string& viewerPath) {
  RuntimeResult result;
  LoadResult loaded = LoadPayload(fileBytes);
  if (loaded.document) {
    // Cut before the identity check below, so that text inside a carried document cannot pass for
    // the viewer's identity.
    fileBytes.resize(fileBytes.size() - PayloadSize(*loaded.document, fileBytes));
  } else if (loaded.error != kNoPayloadError) {
    result.error = "the viewer " + viewerPath + " carries a document that does not load (" + loaded.error + ")";
    return result;
  }
  if (!IsViewerProgram(fileBytes)) {
    result.error = viewerPath + " is not a selfdoc viewer (give the viewer with --viewer PATH)";
    return result;
  }
  result.bytes = std::move(fileBytes);
  return result;
}

std::vector<std::uint8_t> BoundProgram(const DocumentBlocks& blocks, std::vector<std::uint8_t> runtime) {
  return BoundProgram(EncodePayload(blocks), std::move(runtime));
}

std::vector<std::uint8_t> BoundProgram(std::span<const std::uint8_t> payload, std::vector<std::uint8_t> runtime) {
  // The insert may move runtime's storage, so payload must not point into it.
  runtime.insert(runtime.end(), payload.begin(), payload.end());
  return runtime;
}

}  // namespace selfdoc::authoring
