// Arbitrary bytes as a bound executable: the payload loader must refuse them
// or give a document that decodes without leaving its blocks.

#include <cstdint>
#include <cstring>
#include <vector>

#include "document/payload.h"
#include "fuzz_walk.h"

namespace {

void LoadAndWalk(std::span<const std::uint8_t> bytes) {
  const selfdoc::LoadResult result = selfdoc::LoadPayload(bytes);
  if (result.document) {
    selfdoc::fuzz::WalkDocument(*result.document);
  } else {
    selfdoc::fuzz::Check(!result.error.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  LoadAndWalk(bytes);

  // Mutations nearly always break the checksum; load a copy with the
  // checksum made right as well, so that the checks behind it get fuzzed.
  if (size < selfdoc::kTrailerSize) return 0;
  std::vector<std::uint8_t> sealed(data, data + size);
  const std::size_t trailer = size - selfdoc::kTrailerSize;
  std::uint64_t payloadSize = 0;
  for (int field = 0; field < 4; ++field) {
    std::uint32_t value = 0;
    std::memcpy(&value, data + trailer + 12 + 4 * field, 4);  // little-endian host
    payloadSize += value;
  }
  if (payloadSize > trailer) return 0;
  const std::uint32_t crc = selfdoc::Crc32(bytes.subspan(trailer - payloadSize, payloadSize));
  std::memcpy(sealed.data() + trailer + 28, &crc, 4);
  LoadAndWalk(sealed);
  return 0;
}
