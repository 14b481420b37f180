#pragma once
// The input both line fuzzers share: after their own leading bytes, a
// dictionary count byte and that many entries (code, length, characters),
// then the lines, separated by carriage returns, written through BlockWriter
// (bit 1 of flags breaks into volume 2 half way).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "fuzz_walk.h"

namespace selfdoc::fuzz {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Done() const { return at >= size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

// Reads the dictionary and the lines from in into writer; gives the lines the
// writer took, in order (it stops at the first that does not fit).
inline std::vector<std::vector<std::uint8_t>> WriteDictionaryAndLines(Reader& in, std::uint8_t flags,
                                                                      BlockWriter& writer) {
  const int entries = in.Next() % 16;
  for (int i = 0; i < entries; ++i) {
    const auto code = static_cast<std::uint8_t>(line_format::kFirstDictionaryCode + in.Next() % 128);
    std::string text;
    for (int length = in.Next() % 7; length > 0; --length) text.push_back(static_cast<char>(in.Next()));
    Check(writer.setDictionaryEntry(code, text) == WriteResult::kOk);
  }
  std::vector<std::vector<std::uint8_t>> lines(1);
  while (!in.Done()) {
    const std::uint8_t b = in.Next();
    if (b == line_format::kCarriageReturn) {
      lines.emplace_back();
    } else {
      lines.back().push_back(b);
    }
  }
  std::vector<std::vector<std::uint8_t>> stored;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if ((flags & 2) && i == lines.size() / 2) writer.BreakVolume();
    if (writer.addLine(lines[i]) != WriteResult::kOk) break;
    stored.push_back(lines[i]);
  }
  return stored;
}

}  // namespace selfdoc::fuzz
