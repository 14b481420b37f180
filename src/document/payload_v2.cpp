/*
 * Encodes document content as a version-2 payload: compressed blocks of lines, then a header part,
 * then the trailer. The content is checked against the format's limits before a byte is written,
 * and the writing code relies on that, narrowing counts and casting signed numbers without further
 * tests. The blocks go first because the header part holds their table, which is known once the
 * last block is closed. Text lines and menu picture lines share one numbering from 1, the picture
 * lines following the text, and links and the block table use those numbers.
 */
#include "document/payload_v2.h"

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "document/line_format.h"
#include "document/payload.h"
#include "document/payload_v2_layout.h"
#include "document/version2_tables.h"
#include "document/zstd_frames.h"

namespace selfdoc {

namespace {

using std::to_string;

// Gives nothing when count is within the limit, the limit itself included. Otherwise the pieces
// form one sentence: "it has", 5, 4 and "links" give "it has 5 links; a version-2 document holds
// at most 4".
std::optional<std::string> Over(const std::string& what, std::uint64_t count, std::uint64_t limit,
                                const std::string& unit) {
  if (count <= limit) return std::nullopt;
  return what + " " + to_string(count) + " " + unit + "; a version-2 document holds at most " + to_string(limit);
}

// The name is given in the singular; the count message adds the "s", and a single string is named
// by its number from 1.
std::optional<std::string> CheckStrings(const std::vector<std::string>& strings, const std::string& what) {
  if (auto over = Over("it has", strings.size(), v2::kMaxCount, what + "s")) return over;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (auto over = Over(what + " " + to_string(i + 1) + " is", strings[i].size(), v2::kMaxStringBytes, "bytes long")) {
      return over;
    }
  }
  return std::nullopt;
}

std::optional<std::string> CheckLines(const StoredLines& lines, std::size_t before, const std::string& what) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const bool ended = line.find(static_cast<char>(line_format::kCarriageReturn)) != std::string_view::npos;
    // The name is built past this point alone, so good lines cost no string building.
    if (line.size() <= v2::kMaxLineBytes && !ended) [[likely]] continue;
    const std::string name = what + " " + to_string(before + i + 1);
    // One of the two tests has failed by now. If the length is within its limit, the carriage
    // return is the cause.
    if (auto over = Over(name + " is", line.size(), v2::kMaxLineBytes, "bytes long")) return over;
    return name + " holds a carriage return, which would end it";
  }
  return std::nullopt;
}

std::optional<std::string> CheckText(const DocumentContent& c) {
  const std::uint64_t stored = std::uint64_t{c.lines.size()} + c.menuPictureLines.size();
  if (auto over = Over("it has", stored, v2::kMaxStoredLines, "lines (menu picture included)")) return over;
  const std::uint64_t bytes = std::uint64_t{c.lines.bytes().size()} + c.menuPictureLines.bytes().size();
  if (auto over = Over("its text is", bytes, v2::kMaxTextBytes, "bytes (a carriage return ending each line)")) {
    return over;
  }
  if (auto error = CheckLines(c.lines, 0, "line")) return error;
  return CheckLines(c.menuPictureLines, c.lines.size(), "line");
}

std::optional<std::string> CheckTableOfContents(const DocumentContent& c) {
  if (auto over = Over("it has", c.menuEntries.size(), v2::kMaxCount, "menu entries")) return over;
  for (std::size_t i = 0; i < c.menuEntries.size(); ++i) {
    const std::string name = "menu entry " + to_string(i + 1);
    if (auto over = Over(name + " is", c.menuEntries[i].text.size(), v2::kMaxStringBytes, "bytes long")) return over;
    const int level = c.menuEntries[i].level;
    if (level < 1 || level > v2::kMaxLevel) return name + " has level " + to_string(level) + ", not 1..6";
  }
  if (auto over = Over("it has", c.sectionStarts.size(), v2::kMaxCount, "sections")) return over;
  int previous = 0;
  for (std::size_t i = 0; i < c.sectionStarts.size(); ++i) {
    const int start = c.sectionStarts[i];
    // Starts must rise strictly, so two sections cannot share a line: starts 1, 5, 5 fail at
    // section 3. Picture lines do not count here, and without text lines any section is refused.
    if (start < 1 || static_cast<std::size_t>(start) > c.lines.size() || start <= previous) {
      return "section " + to_string(i + 1) + " starts at line " + to_string(start) +
             ", not after the section before it within lines 1.." + to_string(c.lines.size());
    }
    previous = start;
  }
  return std::nullopt;
}

std::optional<std::string> CheckLink(const DocumentContent& c, std::size_t i, const ContentLink* before) {
  const ContentLink& link = c.links[i];
  const std::string name = "link " + to_string(i + 1);
  // A link may also lie on a menu picture line, so both groups of lines count, unlike for section
  // starts.
  const std::size_t stored = c.lines.size() + c.menuPictureLines.size();
  if (link.line < 1 || static_cast<std::size_t>(link.line) > stored) {
    return name + " is on line " + to_string(link.line) + ", outside lines 1.." + to_string(stored);
  }
  // The order of these tests matters: once the first column is at least 1 and the last is not
  // below it, the cast to unsigned cannot turn a negative column into a large one.
  if (link.firstColumn < 1 || link.lastColumn < link.firstColumn ||
      static_cast<std::uint32_t>(link.lastColumn) > v2::kMaxColumn) {
    return name + " spans columns " + to_string(link.firstColumn) + ".." + to_string(link.lastColumn) +
           ", not a span within 1.." + to_string(v2::kMaxColumn);
  }
  if (link.section < 0 || static_cast<std::size_t>(link.section) > c.sectionStarts.size()) {
    return name + " leads to section " + to_string(link.section) + ", which does not exist";
  }
  if (link.section == 0 && link.address.empty()) return name + " leads neither to a section nor to an address";
  if (auto over = Over(name + "'s address is", link.address.size(), v2::kMaxStringBytes, "bytes long")) return over;
  if (before != nullptr && (link.line < before->line || (link.line == before->line && link.firstColumn < before->firstColumn))) {
    return name + " comes before the link ahead of it (links go by line, then by first column)";
  }
  return std::nullopt;
}

std::optional<std::string> CheckLinks(const DocumentContent& c) {
  if (auto over = Over("it has", c.links.size(), v2::kMaxCount, "links")) return over;
  // Comparing neighbours is enough to prove that the whole list is in order.
  for (std::size_t i = 0; i < c.links.size(); ++i) {
    if (auto error = CheckLink(c, i, i > 0 ? &c.links[i - 1] : nullptr)) return error;
  }
  return std::nullopt;
}

std::uint64_t StringsSize(const std::vector<std::string>& strings) {
  std::uint64_t size = 0;
  for (const std::string& s : strings) size += v2::kStringLengthSize + s.size();
  return size;
}

// The header part's size, with room for a block table of a block per line
// at most.
std::uint64_t HeaderSizeBound(const DocumentContent& c) {
  // This runs before compression, when the number of blocks is still unknown. A block holds at
  // least one line, so one table entry per line is the most there can be. Addresses are counted
  // even for links to sections, for which HeaderPart writes an empty string.
  std::uint64_t size = v2::kFixedHeaderSize + v2::kStringLengthSize + c.title.size() + StringsSize(c.bannerLines) +
                       StringsSize(c.infoLines) + v2::kSectionSize * std::uint64_t{c.sectionStarts.size()};
  for (const ContentMenuEntry& e : c.menuEntries) size += v2::kMenuEntryMinSize + e.text.size();
  for (const ContentLink& l : c.links) size += v2::kLinkMinSize + l.address.size();
  return size + v2::kBlockEntrySize * (std::uint64_t{c.lines.size()} + c.menuPictureLines.size());
}

std::optional<std::string> CheckSettings(const DocumentContent& c) {
  if (c.encoding != TextEncoding::kCp437 && c.encoding != TextEncoding::kUtf8) {
    return "its text encoding " + to_string(static_cast<int>(c.encoding)) + " is neither code page 437 (0) nor UTF-8 (1)";
  }
  return Over("maxMarkedLines is", c.maxMarkedLines, v2::kMaxMarkedLines, "lines");
}

// The blocks of the stored lines, compressed one after another.
class BlockEncoder {
 public:
  explicit BlockEncoder(std::vector<std::uint8_t>& out) : out_(out), compressor_(v2::kCompressionLevel) {}

  void Add(std::string_view line) {
    // The 1 is the carriage return: a line of 20 bytes needs 21. The open block is closed before a
    // line that would overfill it, so a line is never split. With no open block Flush does
    // nothing, and the line goes in whatever its length.
    if (starts_.size() == v2::kBlockLines || text_.size() + line.size() + 1 > v2::kBlockTextBytes) Flush();
    if (starts_.empty()) firstLine_ = nextLine_;
    // Noted before the line is appended, so it is the line's offset in the text: "ab" and "cde"
    // start at 0 and 3 and make 7 bytes of text.
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    text_.append(line);
    text_.push_back(static_cast<char>(line_format::kCarriageReturn));
    ++nextLine_;
  }

  // Closes the last block; the table of every block.
  std::vector<BlockEntry> Finish() {
    // The last block is usually still open and would be lost without this. The table is moved out,
    // so the encoder is done after this call.
    Flush();
    return std::move(entries_);
  }

 private:
  void Flush() {
    if (starts_.empty()) return;
    raw_.clear();
    // A block before compression is the table of line starts and then the text. The starts count
    // from the beginning of the text, not of the block: two lines with 7 bytes of text make 8 + 7
    // = 15 bytes.
    for (const std::uint32_t start : starts_) v2::PutU32(raw_, start);
    raw_.insert(raw_.end(), text_.begin(), text_.end());
    BlockEntry entry;
    // Must be read before Append makes the output longer; it is the place where this block's frame
    // begins.
    entry.offset = out_.size();
    entry.size = static_cast<std::uint32_t>(raw_.size());
    entry.firstLine = firstLine_;
    entry.lines = static_cast<std::uint32_t>(starts_.size());
    entry.compressedSize = static_cast<std::uint32_t>(compressor_.Append(raw_, out_));
    // Covers the compressed bytes, from this block's offset to the present end of the output, so
    // it must follow Append and come before anything else is written.
    entry.checksum = FrameChecksum(std::span(out_).subspan(static_cast<std::size_t>(entry.offset)));
    entries_.push_back(entry);
    // An empty starts_ is the sign that no block is open; the next Add then takes a new first line
    // number.
    starts_.clear();
    text_.clear();
  }

  // Held by reference, so the caller's vector must outlive the encoder. Block offsets count from
  // its first byte.
  std::vector<std::uint8_t>& out_;
  FrameCompressor compressor_;
  std::vector<std::uint32_t> starts_;
  std::string text_;
  std::vector<std::uint8_t> raw_;
  std::uint32_t firstLine_ = 1;
  std::uint32_t nextLine_ = 1;
  std::vector<BlockEntry> entries_;
};

void PutFixedHeader(std::vector<std::uint8_t>& h, const DocumentContent& c, std::size_t blocks) {
  for (const std::uint8_t* b : SettingBytes::InStoredOrder(c)) v2::PutU8(h, *b);
  v2::PutU8(h, c.menuPicture ? 1 : 0);
  v2::PutU8(h, static_cast<std::uint8_t>(c.encoding));
  v2::PutU8(h, 0);
  v2::PutU8(h, 0);
  // The order of this list is the stored order. The block count comes in as an argument because
  // the content does not know it, and the last word is zero.
  for (const std::size_t n : {std::size_t{c.maxMarkedLines}, c.lines.size(), c.menuPictureLines.size(),
                              c.bannerLines.size(), c.menuEntries.size(), c.sectionStarts.size(), c.infoLines.size(),
                              c.links.size(), blocks, std::size_t{v2::kBlockLines}, std::size_t{v2::kBlockTextBytes},
                              std::size_t{0}}) {
    v2::PutU32(h, static_cast<std::uint32_t>(n));
  }
}

// The lists follow one another without counts of their own; their counts stand in the fixed
// header. The order of the loops is therefore part of the format.
std::vector<std::uint8_t> HeaderPart(const DocumentContent& c, const std::vector<BlockEntry>& blocks) {
  std::vector<std::uint8_t> h;
  PutFixedHeader(h, c, blocks.size());
  v2::PutString(h, c.title);
  for (const std::string& s : c.bannerLines) v2::PutString(h, s);
  for (const ContentMenuEntry& e : c.menuEntries) {
    v2::PutU8(h, static_cast<std::uint8_t>(e.level));
    v2::PutString(h, e.text);
  }
  for (const int start : c.sectionStarts) v2::PutU32(h, static_cast<std::uint32_t>(start));
  for (const std::string& s : c.infoLines) v2::PutString(h, s);
  for (const ContentLink& l : c.links) {
    for (const int n : {l.line, l.firstColumn, l.lastColumn, l.section}) v2::PutU32(h, static_cast<std::uint32_t>(n));
    // An address left on a link to a section is dropped, but an empty string is still written so
    // that link records keep one shape.
    v2::PutString(h, l.section == 0 ? std::string_view(l.address) : std::string_view());
  }
  for (const BlockEntry& b : blocks) {
    v2::PutU64(h, b.offset);
    for (const std::uint32_t n : {b.compressedSize, b.size, b.firstLine, b.checksum}) v2::PutU32(h, n);
  }
  return h;
}

}  // namespace

// Stops at the first limit that is broken and returns its message; nothing means that
// EncodePayloadV2 will accept the content.
std::optional<std::string> CheckContentLimits(const DocumentContent& content) {
  if (auto error = CheckSettings(content)) return error;
  if (auto over = Over("its title is", content.title.size(), v2::kMaxStringBytes, "bytes long")) return over;
  if (auto error = CheckStrings(content.bannerLines, "banner line")) return error;
  if (auto error = CheckStrings(content.infoLines, "information line")) return error;
  if (auto error = CheckText(content)) return error;
  if (auto error = CheckTableOfContents(content)) return error;
  if (auto error = CheckLinks(content)) return error;
  return Over("its header part is", HeaderSizeBound(content), v2::kMaxHeaderBytes, "bytes");
}

std::vector<std::uint8_t> EncodePayloadV2(const DocumentContent& content) {
  if (const auto error = CheckContentLimits(content)) throw std::invalid_argument(*error);
  std::vector<std::uint8_t> out;
  // A guess that saves reallocations; the vector grows past it when the text compresses less well.
  out.reserve(content.lines.bytes().size() / 3 + 4096);
  BlockEncoder encoder(out);
  for (std::size_t i = 0; i < content.lines.size(); ++i) encoder.Add(content.lines[i]);
  // The same encoder goes on without a break, so the numbering continues and one block may hold
  // the last text lines and the first picture lines.
  for (std::size_t i = 0; i < content.menuPictureLines.size(); ++i) encoder.Add(content.menuPictureLines[i]);
  const std::vector<BlockEntry> blocks = encoder.Finish();
  // Measured after Finish has written the last block and before the header part is appended, so it
  // is the size of the blocks alone.
  const std::uint64_t blocksSize = out.size();
  const std::vector<std::uint8_t> header = HeaderPart(content, blocks);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), std::begin(kPayloadMagic), std::end(kPayloadMagic));
  // With the 8 bytes of magic these fields make 32 bytes, the size of the classic trailer, and the
  // version stands at the same offset, so one reader can tell the two apart. The checksum covers
  // the header part, which in turn carries each block's own checksum.
  v2::PutU32(out, kPayloadVersion2);
  v2::PutU32(out, static_cast<std::uint32_t>(header.size()));
  v2::PutU64(out, blocksSize);
  v2::PutU32(out, 0);
  v2::PutU32(out, Crc32(header));
  return out;
}

}  // namespace selfdoc
