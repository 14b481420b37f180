// Arbitrary line bytes written through BlockWriter, then decoded. Every
// document the writer makes must load, and a plain line must decode to its
// own bytes with tabs expanded.
//
// Input: a flags byte (bit 0 packed, bit 1 break into volume 2 half way),
// a dictionary count byte and that many entries (code, length, characters),
// then the lines, separated by carriage returns.

#include <cstdint>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "fuzz_input.h"

namespace {

std::string ExpectedPlainText(const std::vector<std::uint8_t>& line) {
  std::string text;
  for (std::uint8_t b : line) {
    if (b == selfdoc::line_format::kTab) {
      text.append(selfdoc::line_format::kTabWidth, ' ');
    } else {
      text.push_back(static_cast<char>(b));
    }
  }
  if (text.size() > selfdoc::LineText::kCapacity) text.resize(selfdoc::LineText::kCapacity);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using selfdoc::fuzz::Check;
  selfdoc::fuzz::Reader in{data, size};
  const std::uint8_t flags = in.Next();
  const bool packed = flags & 1;
  selfdoc::BlockWriter writer;
  writer.setPacked(packed);
  const std::vector<std::vector<std::uint8_t>> stored = selfdoc::fuzz::WriteDictionaryAndLines(in, flags, writer);

  const selfdoc::LoadResult result = selfdoc::Document::Load(std::move(writer).Take());
  Check(result.document.has_value());
  const selfdoc::Document& document = *result.document;
  selfdoc::fuzz::WalkDocument(document);

  selfdoc::LineDecoder decoder(document);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::vector<std::uint8_t>& line = stored[i];
    if (!line.empty() && selfdoc::line_format::IsPictureMarker(line[0])) continue;
    const int n = static_cast<int>(i + 1);
    if (!packed) {
      Check(decoder.FetchLine(n, true).str() == ExpectedPlainText(line));
    } else if (!line.empty() && line[0] == selfdoc::line_format::kLiteralMarker) {  // no dictionary codes
      Check(decoder.FetchLine(n, true).str() == ExpectedPlainText({line.begin() + 1, line.end()}));
    }
  }
  return 0;
}
