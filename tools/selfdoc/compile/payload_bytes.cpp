#include "selfdoc/compile/payload_bytes.h"

#include "document/payload.h"
#if __has_include("document/payload_v2.h")
#include "document/payload_v2.h"
#define SELFDOC_HAS_PAYLOAD_V2 1
#endif

namespace selfdoc::authoring {

bool CanWriteVersion2() {
#ifdef SELFDOC_HAS_PAYLOAD_V2
  return true;
#else
  return false;
#endif
}

std::vector<std::uint8_t> PayloadBytes(const CompileResult& compiled) {
  if (compiled.blocks) return EncodePayload(*compiled.blocks);
#ifdef SELFDOC_HAS_PAYLOAD_V2
  if (compiled.content) return EncodePayloadV2(*compiled.content);
#endif
  return {};
}

LoadResult LoadCompiled(const CompileResult& compiled) {
  if (compiled.blocks) return Document::Load(*compiled.blocks);
  const std::vector<std::uint8_t> payload = PayloadBytes(compiled);
  if (payload.empty()) {
    LoadResult refused;
    refused.error = "this selfdoc writes no version-2 payload";
    return refused;
  }
  return LoadPayload(payload);
}

}  // namespace selfdoc::authoring
