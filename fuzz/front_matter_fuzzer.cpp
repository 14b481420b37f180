// The front-matter reader on any block between its fences: libyaml's events,
// the aliases, the settings' header lines and their manuscript reading.

#include <cstddef>
#include <cstdint>
#include <string>

#include "selfdoc/markdown/front_matter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = "---\n" + std::string(reinterpret_cast<const char*>(data), size) + "\n---\ntext\n";
  (void)selfdoc::authoring::ReadFrontMatter(text);
  return 0;
}
