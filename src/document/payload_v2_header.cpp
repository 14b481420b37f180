/*
 * Turns the bytes of a header part into Version2Tables, or gives words for the first thing found
 * wrong. One ByteReader moves forward through settings, counts, title, banner lines, menu,
 * sections, information lines, links and blocks, so the functions must run in stored order. Counts
 * are bounded and weighed against the bytes left before a table is sized by them. Later tables
 * lean on earlier ones: links are checked against the sections, each block against the one before.
 * Strings stay views into tables.header, and a refusal can leave the tables partly filled.
 */
#include "document/payload_v2_header.h"

#include <climits>
#include <string_view>
#include <utility>

#include "document/payload_v2.h"
#include "document/payload_v2_layout.h"

namespace selfdoc {

namespace {

using std::to_string;

// The fixed start's counts, as read.
struct Counts {
  std::uint32_t lineCount = 0;
  std::uint32_t menuScreenLines = 0;
  std::uint32_t bannerLines = 0;
  std::uint32_t menuEntries = 0;
  std::uint32_t sections = 0;
  std::uint32_t infoLines = 0;
  std::uint32_t links = 0;
  std::uint32_t blocks = 0;
  // The two limits are this payload's own and may differ from kBlockLines and kBlockTextBytes;
  // CheckBlocks holds the blocks to them.
  std::uint32_t blockLineLimit = 0;
  std::uint32_t blockTextLimit = 0;
};

// Fills t straight from the reader, one byte per setting, so the order of InStoredOrder is part of
// the stored format. An empty return means success, here and in the functions below.
std::string ReadSettings(v2::ByteReader& r, Version2Tables& t) {
  for (std::uint8_t* field : SettingBytes::InStoredOrder(t)) *field = r.U8();
  t.menuScreenFlag = r.U8();
  const std::uint8_t encoding = r.U8();
  // Tested before the cast, so that t.encoding can only become 0 or 1.
  if (encoding > static_cast<std::uint8_t>(TextEncoding::kUtf8)) {
    return "its text encoding is " + to_string(encoding) + ", neither code page 437 (0) nor UTF-8 (1)";
  }
  t.encoding = static_cast<TextEncoding>(encoding);
  if (r.U8() != 0 || r.U8() != 0) return "its header's reserved bytes are not 0";
  const std::uint32_t marked = r.U32();
  // The limit is 0x7FFFFFFF, so the cast to int below keeps the value.
  if (marked > v2::kMaxMarkedLines) return "maxMarkedLines is " + to_string(marked) + ", more than a count can be";
  t.maxMarkedLines = static_cast<int>(marked);
  return {};
}

// A count equal to the limit passes.
std::string CheckCount(std::uint64_t count, std::uint64_t limit, const std::string& what) {
  if (count <= limit) return {};
  return "it has " + to_string(count) + " " + what + "; a version-2 document holds at most " + to_string(limit);
}

std::string ReadCounts(v2::ByteReader& r, Counts& c) {
  // The list follows the stored order of the u32 fields from kLineCount to kBlockTextLimit;
  // swapping two entries would exchange their values unnoticed.
  for (std::uint32_t* field : {&c.lineCount, &c.menuScreenLines, &c.bannerLines, &c.menuEntries, &c.sections,
                               &c.infoLines, &c.links, &c.blocks, &c.blockLineLimit, &c.blockTextLimit}) {
    *field = r.U32();
  }
  if (r.U32() != 0) return "its header's reserved word is not 0";
  // Added in 64 bits: 4294967295 + 2 would wrap to 1 in 32 bits and slip under the limit.
  const std::uint64_t stored = std::uint64_t{c.lineCount} + c.menuScreenLines;
  std::string error = CheckCount(stored, v2::kMaxStoredLines, "lines (menu picture included)");
  const std::pair<std::uint32_t, const char*> tables[] = {{c.bannerLines, "banner lines"},
                                                          {c.menuEntries, "menu entries"},
                                                          {c.sections, "sections"},
                                                          {c.infoLines, "information lines"},
                                                          {c.links, "links"}};
  for (const auto& [count, what] : tables) {
    if (error.empty()) error = CheckCount(count, v2::kMaxCount, what);
  }
  if (!error.empty()) return error;
  // A block holds at least one line, so there cannot be more blocks than lines. This also bounds
  // the block count by kMaxStoredLines.
  if (c.blocks > stored) return "it has " + to_string(c.blocks) + " blocks for " + to_string(stored) + " lines";
  if (c.blockLineLimit < 1 || c.blockLineLimit > v2::kMaxBlockLines) {
    return "its blocks hold " + to_string(c.blockLineLimit) + " lines each, not 1.." + to_string(v2::kMaxBlockLines);
  }
  // The limit must exceed kMaxLineBytes, because the longest line takes 65536 bytes plus its
  // carriage return and has to fit in one block.
  if (c.blockTextLimit <= v2::kMaxLineBytes || c.blockTextLimit > v2::kMaxBlockTextBytes) {
    return "its blocks hold " + to_string(c.blockTextLimit) + " bytes of text each, not " +
           to_string(v2::kMaxLineBytes + 1) + ".." + to_string(v2::kMaxBlockTextBytes);
  }
  return {};
}

// The tables' smallest records must fit in what is left before any is read.
std::string CheckRoom(const v2::ByteReader& r, const Counts& c) {
  // The 1 stands for the title. With 2 banner lines, 1 information line, 3 menu entries, 3
  // sections, 1 link and 1 block the least is 4*4 + 5*3 + 4*3 + 20 + 24 = 87 bytes. The counts are
  // already bounded, so the 64-bit sum cannot overflow.
  const std::uint64_t least = v2::kStringLengthSize * (1 + std::uint64_t{c.bannerLines} + c.infoLines) +
                              v2::kMenuEntryMinSize * std::uint64_t{c.menuEntries} +
                              v2::kSectionSize * std::uint64_t{c.sections} + v2::kLinkMinSize * std::uint64_t{c.links} +
                              v2::kBlockEntrySize * std::uint64_t{c.blocks};
  if (least <= r.left()) return {};
  return "its tables need at least " + to_string(least) + " bytes, only " + to_string(r.left()) +
         " are left in its header part";
}

// Sets out to a view of the header's bytes, without a copy; length 0 is a valid empty string. If
// the length itself is cut off it reads as 0, and the ok() test still reports it.
std::string ReadString(v2::ByteReader& r, const std::string& what, std::string_view& out) {
  const std::uint32_t length = r.U32();
  if (length > v2::kMaxStringBytes) {
    return what + " is " + to_string(length) + " bytes long; a string holds at most " + to_string(v2::kMaxStringBytes);
  }
  out = r.Bytes(length);
  if (!r.ok()) return what + " runs past the end of the header part";
  return {};
}

// CheckRoom has made sure of at least 4 bytes for each string, which keeps the resize in
// proportion to the header's size. Messages number the strings from 1.
std::string ReadStrings(v2::ByteReader& r, std::uint32_t count, const std::string& what,
                        std::vector<std::string_view>& out) {
  out.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::string error = ReadString(r, what + " " + to_string(i + 1), out[i]); !error.empty()) return error;
  }
  return {};
}

// Levels and entries share an index, and the section starts follow directly after the last entry.
// A level cut off by the end of the data reads as 0 and is refused.
std::string ReadMenu(v2::ByteReader& r, const Counts& c, Version2Tables& t) {
  t.menuEntries.resize(c.menuEntries);
  t.menuLevels.resize(c.menuEntries);
  for (std::uint32_t i = 0; i < c.menuEntries; ++i) {
    const std::string what = "menu entry " + to_string(i + 1);
    const std::uint8_t level = r.U8();
    if (level < 1 || level > v2::kMaxLevel) return what + " has level " + to_string(level) + ", not 1..6";
    t.menuLevels[i] = level;
    if (std::string error = ReadString(r, what, t.menuEntries[i]); !error.empty()) return error;
  }
  t.sectionStarts.resize(c.sections);
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < c.sections; ++i) {
    const std::uint32_t start = r.U32();
    // Starts must rise strictly within the manuscript's lines, the menu picture's not included: 1,
    // 40, 40 fails at the third. The first is compared with 0.
    if (start < 1 || start > c.lineCount || start <= previous) {
      return "section " + to_string(i + 1) + " starts at line " + to_string(start) +
             ", not after the section before it within lines 1.." + to_string(c.lineCount);
    }
    t.sectionStarts[i] = static_cast<int>(start);
    previous = start;
  }
  return {};
}

// Needs t.sectionStarts filled, as the section number is checked against its size. The line may be
// any stored line, so a link can also lie in the menu picture.
std::string ReadLink(v2::ByteReader& r, std::uint32_t i, std::uint64_t stored, Version2Tables& t) {
  const std::string what = "link " + to_string(i + 1);
  const std::uint32_t line = r.U32();
  const std::uint32_t first = r.U32();
  const std::uint32_t last = r.U32();
  const std::uint32_t section = r.U32();
  std::string_view address;
  if (std::string error = ReadString(r, what + "'s address", address); !error.empty()) return error;
  if (line < 1 || line > stored) return what + " is on line " + to_string(line) + ", outside lines 1.." + to_string(stored);
  if (first < 1 || last < first || last > v2::kMaxColumn) {
    return what + " spans columns " + to_string(first) + ".." + to_string(last) + ", not a span within 1.." +
           to_string(v2::kMaxColumn);
  }
  if (section > t.sectionStarts.size()) {
    return what + " leads to section " + to_string(section) + ", which does not exist";
  }
  // Section 0 means no section. Section 3 with no address compares false with true and passes;
  // section 0 with no address, or section 3 with one, compares equal and is refused.
  if ((section == 0) == address.empty()) return what + " must lead either to a section or to an address";
  if (!t.links.empty() && (line < static_cast<std::uint32_t>(t.links.back().line) ||
                           (line == static_cast<std::uint32_t>(t.links.back().line) &&
                            first < static_cast<std::uint32_t>(t.links.back().firstColumn)))) {
    return what + " comes before the link ahead of it (links go by line, then by first column)";
  }
  t.links.push_back({static_cast<int>(line), static_cast<int>(first), static_cast<int>(last),
                     static_cast<int>(section), address});
  return {};
}

// Takes one entry of 24 bytes. An entry's line count is not stored, so it is filled in later, from
// the next entry or by CheckBlocks.
std::string ReadBlockEntry(v2::ByteReader& r, std::uint32_t i, const Counts& c, std::uint64_t blocksSize,
                           Version2Tables& t) {
  BlockEntry e;
  e.offset = r.U64();
  e.compressedSize = r.U32();
  e.size = r.U32();
  e.firstLine = r.U32();
  e.checksum = r.U32();
  const std::string what = "block " + to_string(i + 1);
  // Blocks lie end to end from offset 0: after a first block of 100 bytes the next must be at 100.
  // Each accepted block ends within blocksSize, so blocksSize - expected cannot wrap.
  const std::uint64_t expected = t.blocks.empty() ? 0 : t.blocks.back().offset + t.blocks.back().compressedSize;
  if (e.offset != expected || e.compressedSize < 4 || e.compressedSize > blocksSize - expected) {
    return what + " lies at " + to_string(e.offset) + " and takes " + to_string(e.compressedSize) +
           " bytes, not right after the block before it within the " + to_string(blocksSize) + " bytes of blocks";
  }
  const std::uint32_t expectedLine = t.blocks.empty() ? 1 : t.blocks.back().firstLine + 1;
  if (e.firstLine < expectedLine || (t.blocks.empty() && e.firstLine != 1) ||
      e.firstLine > std::uint64_t{c.lineCount} + c.menuScreenLines) {
    return what + " starts at line " + to_string(e.firstLine) + ", out of order";
  }
  if (!t.blocks.empty()) t.blocks.back().lines = e.firstLine - t.blocks.back().firstLine;
  t.blocks.push_back(e);
  return {};
}

// Each block's lines (known once the next block's first line is), its sizes
// against them, and the text's size in all.
std::string CheckBlocks(const Counts& c, std::uint64_t blocksSize, Version2Tables& t) {
  const std::uint64_t stored = std::uint64_t{c.lineCount} + c.menuScreenLines;
  if (t.blocks.empty() != (stored == 0)) return "it has " + to_string(t.blocks.size()) + " blocks for " + to_string(stored) + " lines";
  if (t.blocks.empty()) return blocksSize == 0 ? std::string() : "it has blocks of " + to_string(blocksSize) + " bytes and no block table";
  // No entry follows the last block, so it runs to the last stored line: with 1500 lines and a
  // start at 1025 it has 1501 - 1025 = 476.
  t.blocks.back().lines = static_cast<std::uint32_t>(stored + 1 - t.blocks.back().firstLine);
  if (t.blocks.back().offset + t.blocks.back().compressedSize != blocksSize) {
    return "its block table covers " + to_string(t.blocks.back().offset + t.blocks.back().compressedSize) +
           " bytes of blocks, the trailer names " + to_string(blocksSize);
  }
  std::uint64_t text = 0;
  for (std::size_t i = 0; i < t.blocks.size(); ++i) {
    const BlockEntry& e = t.blocks[i];
    const std::uint64_t starts = std::uint64_t{e.lines} * v2::kLineStartSize;
    // Ten lines need at least 40 bytes of line starts and 10 carriage returns, 50 in all. That
    // test comes before the subtraction, which would otherwise wrap for a smaller size.
    if (e.lines > c.blockLineLimit || e.size < starts + e.lines || e.size - starts > c.blockTextLimit) {
      return "block " + to_string(i + 1) + " holds " + to_string(e.lines) + " lines in " + to_string(e.size) +
             " bytes, more than a block holds or fewer than its lines take";
    }
    text += e.size - starts;
  }
  if (text > v2::kMaxTextBytes) return "its text is " + to_string(text) + " bytes, more than " + to_string(v2::kMaxTextBytes);
  return {};
}

// Runs each step only while error is empty, so the first fault is the one reported.
std::string ReadTables(v2::ByteReader& r, const Counts& c, std::uint64_t blocksSize, Version2Tables& t) {
  std::string error = ReadString(r, "the title", t.title);
  if (error.empty()) error = ReadStrings(r, c.bannerLines, "banner line", t.bannerLines);
  if (error.empty()) error = ReadMenu(r, c, t);
  if (error.empty()) error = ReadStrings(r, c.infoLines, "information line", t.infoLines);
  const std::uint64_t stored = std::uint64_t{c.lineCount} + c.menuScreenLines;
  t.links.reserve(c.links);
  for (std::uint32_t i = 0; error.empty() && i < c.links; ++i) error = ReadLink(r, i, stored, t);
  t.blocks.reserve(c.blocks);
  for (std::uint32_t i = 0; error.empty() && i < c.blocks; ++i) error = ReadBlockEntry(r, i, c, blocksSize, t);
  // A last entry cut off within its checksum reads 0 there and passes ReadBlockEntry, so the
  // reader's state is tested once more.
  if (error.empty() && !r.ok()) error = "its block table runs past the end of the header part";
  if (error.empty()) error = CheckBlocks(c, blocksSize, t);
  // The tables must use up the header part exactly; a single byte over is refused.
  if (error.empty() && r.left() != 0) error = to_string(r.left()) + " bytes follow its tables in the header part";
  return error;
}

}  // namespace

// The bytes move into tables.header before the reader is made, since the reader and the string
// views point into that vector. Replacing or changing it later would leave the views dangling.
std::string ReadHeaderPart(std::vector<std::uint8_t> header, std::uint64_t blocksSize, Version2Tables& tables) {
  tables.header = std::move(header);
  v2::ByteReader r(tables.header);
  // Covers the 64 bytes that ReadSettings and ReadCounts take, so neither tests ok() itself.
  if (!r.Has(v2::kFixedHeaderSize)) return "its header part is shorter than its fixed fields";
  Counts counts;
  std::string error = ReadSettings(r, tables);
  if (error.empty()) error = ReadCounts(r, counts);
  if (error.empty()) error = CheckRoom(r, counts);
  if (!error.empty()) return error;
  // Both counts are within kMaxStoredLines by now, so they fit an int.
  tables.lineCount = static_cast<int>(counts.lineCount);
  tables.menuScreenLines = static_cast<int>(counts.menuScreenLines);
  tables.blockTextLimit = counts.blockTextLimit;
  return ReadTables(r, counts, blocksSize, tables);
}

}  // namespace selfdoc
