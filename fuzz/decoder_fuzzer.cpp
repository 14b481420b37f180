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
#include "fuzz_walk.h"

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Done() const { return at >= size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

std::string ExpectedPlainText(const std::vector<std::uint8_t>& line) {
  std::string text;
  for (std::uint8_t b : line) {
    if (b == 9) {
      text.append(8, ' ');
    } else {
      text.push_back(static_cast<char>(b));
    }
  }
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using selfdoc::fuzz::Check;
  Reader in{data, size};
  const std::uint8_t flags = in.Next();
  const bool packed = flags & 1;
  selfdoc::BlockWriter writer;
  writer.setPacked(packed);
  const int entries = in.Next() % 16;
  for (int i = 0; i < entries; ++i) {
    const auto code = static_cast<std::uint8_t>(127 + in.Next() % 128);
    std::string text;
    for (int length = in.Next() % 7; length > 0; --length) text.push_back(static_cast<char>(in.Next()));
    Check(writer.setDictionaryEntry(code, text) == selfdoc::WriteResult::kOk);
  }

  std::vector<std::vector<std::uint8_t>> lines(1);
  while (!in.Done()) {
    const std::uint8_t b = in.Next();
    if (b == 13) {
      lines.emplace_back();
    } else {
      lines.back().push_back(b);
    }
  }
  std::vector<std::vector<std::uint8_t>> stored;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if ((flags & 2) && i == lines.size() / 2) writer.BreakVolume();
    if (writer.addLine(lines[i]) != selfdoc::WriteResult::kOk) break;
    stored.push_back(lines[i]);
  }

  const selfdoc::LoadResult result = selfdoc::Document::Load(std::move(writer).Take());
  Check(result.document.has_value());
  const selfdoc::Document& document = *result.document;
  selfdoc::fuzz::WalkDocument(document);

  selfdoc::LineDecoder decoder(document);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::vector<std::uint8_t>& line = stored[i];
    if (!line.empty() && (line[0] == 0 || line[0] == 27)) continue;  // picture line
    const int n = static_cast<int>(i + 1);
    if (!packed) {
      Check(decoder.FetchLine(n, true).str() == ExpectedPlainText(line));
    } else if (!line.empty() && line[0] == 1) {  // literal line: no dictionary codes
      Check(decoder.FetchLine(n, true).str() == ExpectedPlainText({line.begin() + 1, line.end()}));
    }
  }
  return 0;
}
