// The Markdown reader on any text: the cut of deep quote and list markers,
// cmark-gfm's tree within its memory bound, the raw HTML in it through the
// HTML guard and gumbo, the front matter through libyaml, and the layout,
// however deep the input nests. Then a parse left part way, at a point that
// changes with the input, which must give every byte back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "selfdoc/markdown/budgeted_parse.h"
#include "selfdoc/markdown/markdown_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)selfdoc::authoring::ReadMarkdown(text, "fuzz.md");
  const std::size_t limit = size == 0 ? 0 : data[0] * std::size_t{256} + size * 8;
  (void)selfdoc::authoring::ParseWithin(text, limit);
  return 0;
}
