// Arbitrary bytes as a bound executable with a version-2 payload: each
// loader (the whole payload in memory, and a file read on demand) must refuse
// them or give a document that reads without leaving its blocks, a damaged
// block reading as its notice. And the same bytes as a document's lines,
// which the writer and the loader must give back as they were.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/payload.h"
#include "document/payload_v2.h"
#include "fuzz_walk.h"

namespace {

// The bytes as a file the loader reads at any offset.
class MemoryFile final : public selfdoc::RandomAccessFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::span<std::uint8_t> out, std::uint64_t offset) override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }
  std::span<const std::uint8_t> Map() override { return mapped_ ? bytes_ : std::span<const std::uint8_t>(); }
  bool mapped_ = false;

 private:
  std::span<const std::uint8_t> bytes_;
};

void Walk(const selfdoc::LoadResult& result) {
  if (result.document) {
    selfdoc::fuzz::WalkDocument(*result.document);
  } else {
    selfdoc::fuzz::Check(!result.error.empty());
  }
}

void LoadAndWalk(std::span<const std::uint8_t> bytes) {
  Walk(selfdoc::LoadPayload(bytes));
  auto file = std::make_shared<MemoryFile>(bytes);
  file->mapped_ = !bytes.empty() && bytes[0] % 2 == 0;
  Walk(selfdoc::LoadPayloadFrom(std::shared_ptr<selfdoc::RandomAccessFile>(file), "fuzz"));
}

// The bytes as content (lines split at carriage returns, a section at every
// line that starts with '#', a link on each such line to it): what the writer
// stores, the loader must give back as it was.
void RoundTrip(std::span<const std::uint8_t> bytes) {
  selfdoc::DocumentContent c;
  std::string line;
  const auto add = [&c, &line] {
    if (!line.empty() && line[0] == '#') {
      c.sectionStarts.push_back(static_cast<int>(c.lines.size() + 1));
      c.menuEntries.push_back({line, 1 + static_cast<int>(line.size() % 6)});
      c.links.push_back({static_cast<int>(c.lines.size() + 1), 1, 1, static_cast<int>(c.sectionStarts.size()), ""});
    }
    c.lines.Add(line);
    line.clear();
  };
  for (const std::uint8_t b : bytes) {
    if (b == '\r') {
      add();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  add();
  selfdoc::fuzz::Check(!selfdoc::CheckContentLimits(c));
  const selfdoc::LoadResult loaded = selfdoc::LoadPayload(selfdoc::EncodePayloadV2(c));
  selfdoc::fuzz::Check(loaded.document.has_value());
  const selfdoc::Document& d = *loaded.document;
  selfdoc::fuzz::Check(d.lineCount() == static_cast<int>(c.lines.size()) && d.sectionCount() == static_cast<int>(c.sectionStarts.size()));
  for (int n = 1; n <= d.lineCount(); ++n) {
    const selfdoc::StoredLine stored = d.Line(n);
    const std::string_view expected = c.lines[static_cast<std::size_t>(n - 1)];
    for (std::size_t i = 0; i <= expected.size(); ++i) {
      const std::uint8_t b = stored.bytes.ByteAt(stored.start + i);
      selfdoc::fuzz::Check(i == expected.size() ? b == '\r' : b == static_cast<std::uint8_t>(expected[i]));
    }
  }
  for (int i = 1; i <= d.menuEntryCount(); ++i) {
    selfdoc::fuzz::Check(d.menuEntry(i) == c.menuEntries[static_cast<std::size_t>(i - 1)].text);
  }
  selfdoc::fuzz::Check(d.links().size() == c.links.size());
}

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  LoadAndWalk(bytes);
  if (size <= 65536) RoundTrip(bytes);

  // Mutations nearly always break the header part's checksum; load a copy
  // with it made right (and the version made 2) as well, so that the checks
  // behind it get fuzzed.
  if (size < selfdoc::kTrailerSize) return 0;
  std::vector<std::uint8_t> sealed(data, data + size);
  const std::size_t trailer = size - selfdoc::kTrailerSize;
  const std::uint32_t headerSize = U32(data + trailer + 12);
  if (headerSize > trailer) return 0;
  sealed[trailer + 8] = 2;
  std::memset(sealed.data() + trailer + 9, 0, 3);
  const std::uint32_t crc = selfdoc::Crc32(std::span(sealed).subspan(trailer - headerSize, headerSize));
  std::memcpy(sealed.data() + trailer + 28, &crc, 4);  // little-endian host
  LoadAndWalk(sealed);
  return 0;
}
