#pragma once
// The document blocks as raw bytes: what travels in the bound payload and what
// the authoring tool and the test fixtures fill in. Not validated; a viewer
// reads them only through a loaded Document.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/image_layout.h"

namespace selfdoc {

struct DocumentBlocks {
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(layout::kImageSize, 0);
  std::vector<std::uint8_t> dictionary = std::vector<std::uint8_t>(layout::kDictionarySize, 0);
  std::vector<std::uint8_t> volume1 = std::vector<std::uint8_t>(layout::kVolumeSize, 0);
  std::vector<std::uint8_t> volume2 = std::vector<std::uint8_t>(layout::kVolumeSize, 0);
  std::size_t volume1Used = 0;  // bytes of volume 1 that hold lines
  std::size_t volume2Used = 0;
};

}  // namespace selfdoc
