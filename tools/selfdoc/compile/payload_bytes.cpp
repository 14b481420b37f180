/*
 * Yields a compile result as payload bytes or as a loaded document. Blocks take precedence over
 * content and load directly, without being encoded first; with neither, the bytes are empty.
 */
#include "selfdoc/compile/payload_bytes.h"

#include "document/payload.h"
#include "document/payload_v2.h"

namespace selfdoc::authoring {

std::vector<std::uint8_t> PayloadBytes(const CompileResult& compiled) {
  if (compiled.blocks) return EncodePayload(*compiled.blocks);
  if (compiled.content) return EncodePayloadV2(*compiled.content);
  return {};
}

LoadResult LoadCompiled(const CompileResult& compiled) {
  if (compiled.blocks) return Document::Load(*compiled.blocks);
  return LoadPayload(PayloadBytes(compiled));
}

}  // namespace selfdoc::authoring
