#pragma once
// What a loaded version-2 document keeps in memory: its settings, strings
// and tables (read from the header part, checked at load), the block table,
// and where the blocks are read from. Shared, read-only, by every copy of the
// document; the text stays in the blocks until a line is asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "document/block_source.h"
#include "document/link_record.h"
#include "document/setting_bytes.h"
#include "document/text_encoding.h"

namespace selfdoc {

// A block of stored lines: where its zstd frame lies among the blocks, its
// size once decompressed, its first line and line count, and the frame's
// content checksum (its last four bytes).
struct BlockEntry {
  std::uint64_t offset = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t firstLine = 0;
  std::uint32_t lines = 0;
  std::uint32_t checksum = 0;
};

struct Version2Tables : SettingBytes {
  std::uint8_t menuScreenFlag = 0;
  TextEncoding encoding = TextEncoding::kCp437;
  int maxMarkedLines = 0;
  int lineCount = 0;
  int menuScreenLines = 0;

  // The header part's bytes: the strings below are views into it.
  std::vector<std::uint8_t> header;
  std::string_view title;
  std::vector<std::string_view> bannerLines;
  std::vector<std::string_view> menuEntries;
  std::vector<std::uint8_t> menuLevels;
  std::vector<int> sectionStarts;
  std::vector<std::string_view> infoLines;
  std::vector<LinkRecord> links;  // by line, then first column

  std::vector<BlockEntry> blocks;  // by first line
  std::uint32_t blockTextLimit = 0;
  std::shared_ptr<BlockSource> source;

  int storedLineCount() const { return lineCount + menuScreenLines; }
};

}  // namespace selfdoc
