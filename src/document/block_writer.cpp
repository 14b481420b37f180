/*
 * Builds a document in memory as fixed-layout blocks: an image of settings, counts and strings,
 * two text volumes and a dictionary. The constructor lays down a valid empty document, and the
 * calls after it overwrite fields in place, keeping the counts in the image up to date. Calls that
 * can fail check their limits first and write nothing into the blocks when they refuse. Manuscript
 * lines must all come before menu picture lines, since both go through StoreLine into one line
 * index.
 */
#include "document/block_writer.h"

#include <algorithm>

#include "document/image_layout.h"
#include "document/line_format.h"

namespace selfdoc {

namespace {

// A view, not a copy: text must outlive the span.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// The limits are written out as words here, while the checks use the layout constants, so changing
// a limit means changing both.
std::string_view Describe(WriteResult result) {
  switch (result) {
    case WriteResult::kOk: return "ok";
    case WriteResult::kVolumeOverflow: return "the text does not fit in the two text volumes";
    case WriteResult::kTooManyLines: return "more than 16800 lines";
    case WriteResult::kTooManySections: return "more than 140 sections";
    case WriteResult::kTooManyMenuEntries: return "more than 56 menu entries";
    case WriteResult::kTooManyInfoLines: return "more than 10 information lines";
    case WriteResult::kTooManyTitleLines: return "more than 3 banner lines";
    case WriteResult::kTooManyMenuScreenLines: return "more than 255 menu picture lines";
    case WriteResult::kTextTooLong: return "text longer than its field holds";
    case WriteResult::kCarriageReturnInLine: return "a carriage return inside a line";
    case WriteResult::kNotADictionaryCode: return "dictionary codes are 127 to 254";
    case WriteResult::kSectionNotRising: return "a section must start after the one before it";
    case WriteResult::kLineAfterMenuScreen: return "a manuscript line after the menu picture";
  }
  // Reached for a value outside the enumeration.
  return "unknown result";
}

BlockWriter::BlockWriter() {
  // Filler goes in first, so that bytes no field sets have a fixed value and the same calls give
  // the same blocks.
  std::fill(blocks_.image.begin(), blocks_.image.end(), layout::kFiller);
  std::fill(blocks_.volume1.begin(), blocks_.volume1.end(), layout::kFiller);
  std::fill(blocks_.volume2.begin(), blocks_.volume2.end(), layout::kFiller);
  std::fill(blocks_.dictionary.begin(), blocks_.dictionary.end(), layout::kFiller);
  for (std::size_t i = 0; i < layout::kDictionaryEntries; ++i) {
    // The first byte of an entry is its length. Left as filler, it would give an unset entry a
    // text.
    blocks_.dictionary[i * layout::kDictionaryEntrySize] = 0;
  }

  PutByte(0, 2);  // reserved; the stored document has 2 here
  setLeftMargin(0);
  setColourScheme(0);
  setOwnStatusAttr(0);
  setOwnTextAttr(0);
  setOwnEmphasisAttr1(0);
  setOwnEmphasisAttr2(0);
  setOwnEmphasisAttr3(0);
  setCustomMenuAttr(0);
  setCustomMenuHighlightAttr(0);
  // An empty string still writes its field: length 0, then filler over the full capacity.
  PutString(layout::kTitle, layout::kTitleMax, {});
  PutByte(layout::kTitleLineCount, 0);
  setMenuStyle(0);
  PutByte(layout::kMenuEntryCount, 0);
  PutByte(layout::kSectionCount, 0);
  setPacked(false);
  PutByte(layout::kInfoLineCount, 0);
  setOutputPermission(0);
  setHiddenChar('~');
  setMenuScreenFlag(0);
  PutByte(layout::kMenuScreenLines, 0);
  setMaxMarkedLines(0);
  PutWord(layout::kMaxMarkedLines + 2, 0);  // reserved, zero
  // Needed even with no lines, as it clears the counts and the reserved block of their filler.
  UpdateLineCounts();
}

void BlockWriter::setLeftMargin(std::uint8_t value) { PutByte(layout::kLeftMargin, value); }
void BlockWriter::setColourScheme(std::uint8_t value) { PutByte(layout::kColourScheme, value); }
void BlockWriter::setOwnStatusAttr(std::uint8_t value) { PutByte(layout::kOwnStatusAttr, value); }
void BlockWriter::setOwnTextAttr(std::uint8_t value) { PutByte(layout::kOwnTextAttr, value); }
void BlockWriter::setOwnEmphasisAttr1(std::uint8_t value) { PutByte(layout::kOwnEmphasisAttr1, value); }
void BlockWriter::setOwnEmphasisAttr2(std::uint8_t value) { PutByte(layout::kOwnEmphasisAttr2, value); }
void BlockWriter::setOwnEmphasisAttr3(std::uint8_t value) { PutByte(layout::kOwnEmphasisAttr3, value); }
void BlockWriter::setCustomMenuAttr(std::uint8_t value) { PutByte(layout::kCustomMenuAttr, value); }
void BlockWriter::setCustomMenuHighlightAttr(std::uint8_t value) {
  PutByte(layout::kCustomMenuHighlightAttr, value);
}
void BlockWriter::setMenuStyle(std::uint8_t value) { PutByte(layout::kMenuStyle, value); }
// Sets the flag alone. Lines are stored as given, so the caller must pass text that is already
// packed.
void BlockWriter::setPacked(bool value) { PutByte(layout::kPacked, value ? 1 : 0); }
void BlockWriter::setOutputPermission(std::uint8_t value) { PutByte(layout::kOutputPermission, value); }
void BlockWriter::setHiddenChar(std::uint8_t value) { PutByte(layout::kHiddenChar, value); }
void BlockWriter::setMenuScreenFlag(std::uint8_t value) { PutByte(layout::kMenuScreenFlag, value); }
void BlockWriter::setMaxMarkedLines(std::uint16_t value) { PutWord(layout::kMaxMarkedLines, value); }

WriteResult BlockWriter::setTitle(std::string_view text) {
  // PutString does not check the length, so it has to be refused here.
  if (text.size() > layout::kTitleMax) return WriteResult::kTextTooLong;
  PutString(layout::kTitle, layout::kTitleMax, text);
  return WriteResult::kOk;
}

// A counted list of strings in the image: the title lines, the menu entries,
// the information lines.
struct BlockWriter::CountedStrings {
  std::size_t maxCount;
  std::size_t capacity;
  // Counts from 1 like the document's own numbering, so the first string goes to offset(1).
  std::size_t (*offset)(std::size_t i);  // i from 1
  std::size_t countOffset;
  WriteResult tooMany;
};

WriteResult BlockWriter::AddString(const CountedStrings& list, int& count, std::string_view text) {
  // The count is tested before the length: a text that is too long for a full list is reported as
  // one string too many.
  if (count >= static_cast<int>(list.maxCount)) return list.tooMany;
  if (text.size() > list.capacity) return WriteResult::kTextTooLong;
  // Raised before the write because offsets count from 1. count refers to the caller's member, so
  // the next call goes on from here.
  ++count;
  PutString(list.offset(static_cast<std::size_t>(count)), list.capacity, text);
  PutByte(list.countOffset, static_cast<std::uint8_t>(count));
  return WriteResult::kOk;
}

WriteResult BlockWriter::addTitleLine(std::string_view text) {
  static constexpr CountedStrings kTitleLines{layout::kMaxTitleLines, layout::kTitleLineMax, layout::TitleLineOffset,
                                              layout::kTitleLineCount, WriteResult::kTooManyTitleLines};
  return AddString(kTitleLines, titleLineCount_, text);
}

WriteResult BlockWriter::addMenuEntry(std::string_view text) {
  static constexpr CountedStrings kMenuEntries{layout::kMaxMenuEntries, layout::kMenuEntryMax, layout::MenuEntryOffset,
                                               layout::kMenuEntryCount, WriteResult::kTooManyMenuEntries};
  return AddString(kMenuEntries, menuEntryCount_, text);
}

WriteResult BlockWriter::addInfoLine(std::string_view text) {
  static constexpr CountedStrings kInfoLines{layout::kMaxInfoLines, layout::kInfoLineMax, layout::InfoLineOffset,
                                             layout::kInfoLineCount, WriteResult::kTooManyInfoLines};
  return AddString(kInfoLines, infoLineCount_, text);
}

WriteResult BlockWriter::setDictionaryEntry(std::uint8_t code, std::string_view text) {
  if (!line_format::IsDictionaryCode(code)) return WriteResult::kNotADictionaryCode;
  if (text.size() > layout::kDictionaryEntryMax) return WriteResult::kTextTooLong;
  // With codes starting at 127, code 130 has index 3 and lies three entry sizes into the
  // dictionary.
  const std::size_t at = static_cast<std::size_t>(code - line_format::kFirstDictionaryCode) * layout::kDictionaryEntrySize;
  blocks_.dictionary[at] = static_cast<std::uint8_t>(text.size());
  // Runs over the full capacity, so setting a code again with a shorter text leaves nothing of the
  // old one.
  for (std::size_t i = 0; i < layout::kDictionaryEntryMax; ++i) {
    blocks_.dictionary[at + 1 + i] =
        i < text.size() ? static_cast<std::uint8_t>(text[i]) : layout::kFiller;
  }
  return WriteResult::kOk;
}

WriteResult BlockWriter::addSection(std::uint16_t firstLine) {
  if (sectionCount_ >= static_cast<int>(layout::kMaxSections)) return WriteResult::kTooManySections;
  // Lines count from 1, so 0 is no start. After a section at 10, both 9 and 10 are refused and 11
  // is taken. The start is not compared with the lines added so far, so sections may be given
  // before their lines.
  if (firstLine == 0 || firstLine <= lastSectionStart_) return WriteResult::kSectionNotRising;
  ++sectionCount_;
  lastSectionStart_ = firstLine;
  PutWord(layout::SectionStartOffset(static_cast<std::size_t>(sectionCount_)), firstLine);
  PutByte(layout::kSectionCount, static_cast<std::uint8_t>(sectionCount_));
  return WriteResult::kOk;
}

WriteResult BlockWriter::addLine(std::span<const std::uint8_t> bytes) {
  // Picture lines follow the manuscript lines in the index. A manuscript line added later would be
  // indexed behind them, and the counts could no longer tell the two apart.
  if (menuScreenLines_ > 0) return WriteResult::kLineAfterMenuScreen;
  const WriteResult result = StoreLine(bytes);
  if (result != WriteResult::kOk) return result;
  // Counted after the line is stored, because StoreLine takes the next index slot from the count
  // of lines before it.
  ++lineCount_;
  UpdateLineCounts();
  return WriteResult::kOk;
}

WriteResult BlockWriter::addLine(std::string_view bytes) { return addLine(AsBytes(bytes)); }

WriteResult BlockWriter::addMenuScreenLine(std::span<const std::uint8_t> bytes) {
  // The count is kept in a single byte, which holds at most 255.
  if (menuScreenLines_ >= 255) return WriteResult::kTooManyMenuScreenLines;
  const WriteResult result = StoreLine(bytes);
  if (result != WriteResult::kOk) return result;
  ++menuScreenLines_;
  PutByte(layout::kMenuScreenLines, static_cast<std::uint8_t>(menuScreenLines_));
  // The first picture line turns the flag on, so callers need not set it themselves.
  setMenuScreenFlag(1);
  // The manuscript count is unchanged, but a picture line stored in volume 1 raises the volume
  // split.
  UpdateLineCounts();
  return WriteResult::kOk;
}

WriteResult BlockWriter::addMenuScreenLine(std::string_view bytes) {
  return addMenuScreenLine(AsBytes(bytes));
}

// There is no way back to volume 1 after this; the room left in it stays filler.
void BlockWriter::BreakVolume() { inVolume2_ = true; }

std::size_t BlockWriter::volumeUsed(int which) const {
  return which == 1 ? blocks_.volume1Used : blocks_.volume2Used;
}

// Places the line and its index entry; the caller counts it.
WriteResult BlockWriter::StoreLine(std::span<const std::uint8_t> bytes) {
  if (storedLines() >= static_cast<int>(layout::kMaxLines)) return WriteResult::kTooManyLines;
  // A carriage return ends a stored line, so one inside would cut the line in two.
  if (std::find(bytes.begin(), bytes.end(), line_format::kCarriageReturn) != bytes.end()) {
    return WriteResult::kCarriageReturnInLine;
  }
  // One byte more than the text, for the carriage return.
  const std::size_t needed = bytes.size() + 1;
  // The first line that does not fit moves to volume 2, and later lines follow even if they would
  // fit in volume 1; one split number can then describe the order. If a volume held 100 bytes and
  // 95 were used, a line of 4 bytes would fill it exactly, while one of 5 needs 6 and goes over.
  if (!inVolume2_ && blocks_.volume1Used + needed > layout::kVolumeSize) inVolume2_ = true;
  std::vector<std::uint8_t>& volume = inVolume2_ ? blocks_.volume2 : blocks_.volume1;
  std::size_t& used = inVolume2_ ? blocks_.volume2Used : blocks_.volume1Used;
  // Tests volume 2, and also refuses a line too long for an empty volume.
  if (used + needed > layout::kVolumeSize) return WriteResult::kVolumeOverflow;

  const std::size_t start = used;
  std::copy(bytes.begin(), bytes.end(), volume.begin() + static_cast<std::ptrdiff_t>(start));
  volume[start + bytes.size()] = line_format::kCarriageReturn;
  used += needed;
  // The offset counts from the start of the line's own volume, so it begins at 0 again in volume
  // 2, and the split tells which volume is meant. The caller has not counted this line yet, hence
  // the + 1. The offset has to fit in 16 bits.
  PutWord(layout::LineIndexOffset(static_cast<std::size_t>(storedLines()) + 1),
          static_cast<std::uint16_t>(start));
  if (!inVolume2_) ++volume1Lines_;
  return WriteResult::kOk;
}

void BlockWriter::UpdateLineCounts() {
  // The split counts stored lines of both kinds in volume 1. With two lines, a break, two more
  // lines and one picture line, the split is 2 and the line count 4.
  PutWord(layout::kVolumeSplit, static_cast<std::uint16_t>(volume1Lines_));
  PutWord(layout::kLineCountWord, static_cast<std::uint16_t>(lineCount_));
  // The reserved block holds a copy of the line count, then zeros.
  PutWord(layout::kReservedLineCountCopy, static_cast<std::uint16_t>(lineCount_));
  for (std::size_t i = layout::kReservedLineCountCopy + 2; i < layout::kLineCountWord; ++i) PutByte(i, 0);
}

void BlockWriter::PutByte(std::size_t offset, std::uint8_t value) { blocks_.image[offset] = value; }

void BlockWriter::PutWord(std::size_t offset, std::uint16_t value) {
  // Low byte first: 16800 is 0x41A0 and is stored as A0, 41.
  blocks_.image[offset] = static_cast<std::uint8_t>(value & 0xFF);
  blocks_.image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void BlockWriter::PutString(std::size_t offset, std::size_t capacity, std::string_view text) {
  // A length byte, then capacity bytes of text and filler. "One" in a field of 5 becomes 3, O, n,
  // e and two fillers. The caller must have checked that text fits, or the length would claim more
  // than the field stores.
  blocks_.image[offset] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < capacity; ++i) {
    blocks_.image[offset + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : layout::kFiller;
  }
}

}  // namespace selfdoc
