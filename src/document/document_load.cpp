// The checks a document passes at load. Everything an accessor or the line
// decoder can reach later is checked here once, so that no later read can
// leave the blocks: string lengths, table counts, the line index and the
// carriage return that ends every line.

#include <cstring>
#include <span>
#include <string>

#include "document/document.h"
#include "document/image_layout.h"
#include "document/line_format.h"

namespace selfdoc {

namespace {

using std::to_string;

using Bytes = std::span<const std::uint8_t>;

// Combines two bytes low byte first, so 44 followed by 1 reads as 44 + 256 = 300. Nothing is
// bounds-checked here: offset + 1 must lie inside the image.
std::uint16_t WordAt(Bytes image, std::size_t offset) {
  return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

// Runs before the other checks because they read at fixed offsets without testing any size. As in
// each check here, an empty string means passed and any other is the message for the load error.
std::string CheckSizes(const DocumentBlocks& blocks) {
  if (blocks.image.size() != layout::kImageSize) {
    return "the document image is " + to_string(blocks.image.size()) + " bytes, not " +
           to_string(layout::kImageSize);
  }
  if (blocks.dictionary.size() != layout::kDictionarySize) {
    return "the pack dictionary is " + to_string(blocks.dictionary.size()) + " bytes, not " +
           to_string(layout::kDictionarySize);
  }
  // Both volumes must have their full size even when few bytes are used, since CheckLines searches
  // up to kVolumeSize and not to the vector's own end.
  if (blocks.volume1.size() != layout::kVolumeSize || blocks.volume2.size() != layout::kVolumeSize) {
    return "a text volume is not " + to_string(layout::kVolumeSize) + " bytes";
  }
  if (blocks.volume1Used > layout::kVolumeSize || blocks.volume2Used > layout::kVolumeSize) {
    return "a text volume uses more than " + to_string(layout::kVolumeSize) + " bytes";
  }
  return {};
}

// A stored string is a length byte followed by its room, and only that byte needs checking. The
// title at 10 with the full length of 30 ends at byte 40, just before titleLineCount at 41; a
// length of 31 would run into that count.
std::string CheckString(Bytes image, std::size_t offset, std::size_t capacity,
                        const std::string& what) {
  const std::size_t length = image[offset];
  if (length <= capacity) return {};
  return what + " is " + to_string(length) + " characters long; it holds at most " + to_string(capacity);
}

// A count equal to the room passes. Counts have to pass before they are used as loop limits,
// because the offset functions accept any number.
std::string CheckCount(std::size_t count, std::size_t room, const std::string& what) {
  if (count <= room) return {};
  return what + " is " + to_string(count) + "; the record has room for " + to_string(room);
}

std::string CheckStrings(Bytes image) {
  std::string error = CheckString(image, layout::kTitle, layout::kTitleMax, "the title");
  if (!error.empty()) return error;

  const std::size_t titleLines = image[layout::kTitleLineCount];
  error = CheckCount(titleLines, layout::kMaxTitleLines, "titleLineCount");
  // The test of error does two jobs: it skips the loop when the count was refused, and it ends the
  // loop at the first bad string so that its message is kept.
  for (std::size_t i = 1; error.empty() && i <= titleLines; ++i) {
    error = CheckString(image, layout::TitleLineOffset(i), layout::kTitleLineMax, "banner line " + to_string(i));
  }
  if (!error.empty()) return error;

  const std::size_t entries = image[layout::kMenuEntryCount];
  error = CheckCount(entries, layout::kMaxMenuEntries, "menuEntryCount");
  for (std::size_t i = 1; error.empty() && i <= entries; ++i) {
    error = CheckString(image, layout::MenuEntryOffset(i), layout::kMenuEntryMax, "menu entry " + to_string(i));
  }
  if (!error.empty()) return error;

  const std::size_t infoLines = image[layout::kInfoLineCount];
  error = CheckCount(infoLines, layout::kMaxInfoLines, "infoLineCount");
  // With a refused count this loop must not start: entry 255 would have its length byte at 36362 +
  // 59 * 254 = 51348, well past the 36960 bytes of the image.
  for (std::size_t i = 1; error.empty() && i <= infoLines; ++i) {
    error = CheckString(image, layout::InfoLineOffset(i), layout::kInfoLineMax,
                        "information line " + to_string(i));
  }
  return error;
}

// Entries lie 7 bytes apart, so entry 3 has its length byte at 21. DictionaryTexts copies entries
// into 8-byte texts without testing their length again and relies on this limit.
std::string CheckDictionary(Bytes dictionary) {
  for (std::size_t i = 0; i < layout::kDictionaryEntries; ++i) {
    const std::size_t length = dictionary[i * layout::kDictionaryEntrySize];
    if (length > layout::kDictionaryEntryMax) {
      return "the dictionary entry for code " + to_string(line_format::kFirstDictionaryCode + i) + " is " + to_string(length) +
             " characters long; entries hold at most " + to_string(layout::kDictionaryEntryMax);
    }
  }
  return {};
}

// Every line the index names must start inside its volume and end with a
// carriage return inside it: the decoder walks a line up to that byte.
std::string CheckLines(Bytes image, const std::uint8_t* volume1, const std::uint8_t* volume2) {
  const std::size_t lineCount = WordAt(image, layout::kLineCountWord);
  const std::size_t pictureLines = image[layout::kMenuScreenLines];
  if (lineCount + pictureLines > layout::kMaxLines) {
    return "lineCount " + to_string(lineCount) + " and menuScreenLines " + to_string(pictureLines) +
           " exceed the line index's " + to_string(layout::kMaxLines) + " lines";
  }
  const std::size_t volumeSplit = WordAt(image, layout::kVolumeSplit);
  // Menu picture lines are numbered straight after the manuscript's, so 100 lines and 5 picture
  // lines check 1..105. The split needs no check of its own, as it only picks a volume: 0 puts
  // every line in volume 2, and a value past the last line puts all in volume 1.
  for (std::size_t n = 1; n <= lineCount + pictureLines; ++n) {
    const int which = n <= volumeSplit ? 1 : 2;
    const std::uint8_t* volume = which == 1 ? volume1 : volume2;
    const std::size_t start = WordAt(image, layout::LineIndexOffset(n));
    // An offset word can reach 65535 while a volume ends at 64512. Without this test the length
    // given to memchr, kVolumeSize - start, would wrap around to a huge number.
    if (start >= layout::kVolumeSize) {
      return "line " + to_string(n) + " starts at offset " + to_string(start) + ", outside text volume " +
             to_string(which);
    }
    if (std::memchr(volume + start, line_format::kCarriageReturn, layout::kVolumeSize - start) == nullptr) {
      return "line " + to_string(n) + " (offset " + to_string(start) + " in text volume " + to_string(which) +
             ") has no carriage return before the end of the volume";
    }
  }
  return {};
}

// Sections must start on a manuscript line, each after the one before: the
// viewer takes section i to run up to the line before section i + 1.
std::string CheckSections(Bytes image) {
  const std::size_t sections = image[layout::kSectionCount];
  std::string error = CheckCount(sections, layout::kMaxSections, "sectionCount");
  if (!error.empty()) return error;
  const std::size_t lineCount = WordAt(image, layout::kLineCountWord);
  std::size_t previous = 0;
  for (std::size_t i = 1; i <= sections; ++i) {
    const std::size_t start = WordAt(image, layout::SectionStartOffset(i));
    // The upper limit is lineCount alone, so a section cannot start on a menu picture line. In a
    // document without lines, any section at all is refused.
    if (start < 1 || start > lineCount) {
      return "section " + to_string(i) + " starts at line " + to_string(start) + ", outside lines 1.." +
             to_string(lineCount);
    }
    // Equal starts are refused too: with starts 1, 40, 40 section 2 would run from 40 to 39. As
    // previous begins at 0 and start is at least 1 here, section 1 always gets past this test.
    if (start <= previous) {
      return "section " + to_string(i) + " starts at line " + to_string(start) + ", not after section " +
             to_string(i - 1) + " (line " + to_string(previous) + ")";
    }
    previous = start;
  }
  return {};
}

// What is wrong with blocks of the right sizes, or nothing.
std::string CheckBlocks(Bytes image, Bytes dictionary, const std::uint8_t* volume1, const std::uint8_t* volume2) {
  // Only the first failure is reported, since each later check is skipped once error holds a
  // message.
  std::string error = CheckStrings(image);
  if (error.empty()) error = CheckDictionary(dictionary);
  if (error.empty()) error = CheckLines(image, volume1, volume2);
  if (error.empty()) error = CheckSections(image);
  return error;
}

}  // namespace

// Takes the blocks over. They are moved into the Document only after every check has passed; on
// failure the result carries the message and no document is assigned.
LoadResult Document::Load(DocumentBlocks blocks) {
  LoadResult result;
  std::string error = CheckSizes(blocks);
  if (error.empty()) {
    error = CheckBlocks(blocks.image, blocks.dictionary, blocks.volume1.data(), blocks.volume2.data());
  }
  if (!error.empty()) {
    result.error = std::move(error);
    return result;
  }
  result.document = Document(std::move(blocks));
  return result;
}

// The counterpart of Load for blocks that already lie in an arena. It tests only the used counts
// itself, and CheckBlocks reads at fixed offsets, so the image, dictionary and volumes must
// already have their full layout sizes.
LoadResult Document::LoadPlaced(const ArenaBlocks& blocks, std::size_t volume1Used, std::size_t volume2Used) {
  LoadResult result;
  if (volume1Used > layout::kVolumeSize || volume2Used > layout::kVolumeSize) {
    result.error = "a text volume uses more than " + to_string(layout::kVolumeSize) + " bytes";
    return result;
  }
  std::string error = CheckBlocks(blocks.image, blocks.dictionary, blocks.volume1.data(), blocks.volume2.data());
  if (!error.empty()) {
    result.error = std::move(error);
    return result;
  }
  result.document = Document(blocks, volume1Used, volume2Used);
  return result;
}

}  // namespace selfdoc
