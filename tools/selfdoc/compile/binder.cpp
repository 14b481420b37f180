#include "selfdoc/compile/binder.h"

#include <algorithm>
#include <functional>

#include "document/image_layout.h"
#include "document/payload.h"
#include "document/viewer_identity.h"

namespace selfdoc::authoring {

bool IsViewerProgram(std::span<const std::uint8_t> program) {
  const std::boyer_moore_horspool_searcher searcher(kViewerIdentity.begin(), kViewerIdentity.end());
  return std::search(program.begin(), program.end(), searcher) != program.end();
}

RuntimeResult ViewerRuntime(std::vector<std::uint8_t> fileBytes, const std::string& viewerPath) {
  RuntimeResult result;
  LoadResult loaded = LoadPayload(fileBytes);
  if (loaded.document) {
    const DocumentBlocks& carried = loaded.document->blocks();
    const std::size_t payload = kTrailerSize + layout::kImageSize + layout::kDictionarySize + carried.volume1Used +
                                carried.volume2Used;
    fileBytes.resize(fileBytes.size() - payload);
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
  runtime.insert(runtime.end(), payload.begin(), payload.end());
  return runtime;
}

}  // namespace selfdoc::authoring
