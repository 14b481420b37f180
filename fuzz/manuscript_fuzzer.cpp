// The manuscript reader on any text: directives, markup, picture lines and
// the characters of code page 437.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "selfdoc/manuscript/manuscript_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)selfdoc::authoring::ReadManuscript(text, "fuzz.txt");
  return 0;
}
