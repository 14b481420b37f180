// The Markdown reader on any text: cmark-gfm's tree, the raw HTML in it
// through the HTML guard and gumbo, the front matter through libyaml, and
// the layout, however deep the input nests.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "selfdoc/markdown/markdown_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)selfdoc::authoring::ReadMarkdown(text, "fuzz.md");
  return 0;
}
