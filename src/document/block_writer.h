#pragma once
// Writes document blocks in the real format: the one place that knows how a
// DocumentImage, the PackDictionary and the TextVolumes are filled in. The
// authoring tool and the test fixtures both build documents through it, so a
// fixture is always a document the authoring tool could have written.
//
// The writer keeps the blocks consistent after every call: the line index,
// lineCountWord, its reserved copy, volumeSplit and the used volume sizes
// always describe the lines added so far. Bytes that no field covers, string
// tails and table tails hold the filler byte 0x49.
//
// Nothing here overflows: an add that does not fit changes nothing and says
// why through its result.
//
// Lines go to volume 1 until the next one does not fit, then to volume 2 (or
// from BreakVolume() on). volumeSplit is the number of lines in volume 1; when
// volume 2 is unused it equals the number of lines stored.
//
// Defaults: every setting 0, except hiddenChar "~"; no lines, sections, menu
// entries, banner or information lines; dictionary entries of length 0.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "document/document_blocks.h"

namespace selfdoc {

enum class WriteResult {
  kOk,
  kVolumeOverflow,        // the line does not fit in the text volumes
  kTooManyLines,          // more than 16,800 lines, menu picture included
  kTooManySections,       // more than 140
  kTooManyMenuEntries,    // more than 56
  kTooManyInfoLines,      // more than 10
  kTooManyTitleLines,     // more than 3 banner lines
  kTooManyMenuScreenLines,  // more than 255 menu picture lines
  kTextTooLong,           // a string longer than its field holds
  kCarriageReturnInLine,  // a line's bytes may not hold a 13: it ends the line
  kNotADictionaryCode,    // dictionary codes are 127..254
  kSectionNotRising,      // section starts are line numbers >= 1, each above the one before
  kLineAfterMenuScreen,   // manuscript lines must come before the menu picture
};

// A short description of a result, for messages ("line does not fit ...").
std::string_view Describe(WriteResult result);

class BlockWriter {
 public:
  BlockWriter();

  // Settings of the DocumentImage.
  void setLeftMargin(std::uint8_t value);
  void setColourScheme(std::uint8_t value);
  void setOwnStatusAttr(std::uint8_t value);
  void setOwnTextAttr(std::uint8_t value);
  void setOwnEmphasisAttr1(std::uint8_t value);
  void setOwnEmphasisAttr2(std::uint8_t value);
  void setOwnEmphasisAttr3(std::uint8_t value);
  void setCustomMenuAttr(std::uint8_t value);
  void setCustomMenuHighlightAttr(std::uint8_t value);
  void setMenuStyle(std::uint8_t value);
  void setPacked(bool value);
  void setOutputPermission(std::uint8_t value);
  void setHiddenChar(std::uint8_t value);
  void setMenuScreenFlag(std::uint8_t value);
  void setMaxMarkedLines(std::uint16_t value);

  // Strings and their tables; the text is stored as given (code page 437 bytes).
  WriteResult setTitle(std::string_view text);      // at most 30
  WriteResult addTitleLine(std::string_view text);  // banner line, at most 40, up to 3
  WriteResult addMenuEntry(std::string_view text);  // at most 40, up to 56
  WriteResult addInfoLine(std::string_view text);   // at most 58, up to 10

  // The PackDictionary entry for code 127..254 (at most 6 characters).
  WriteResult setDictionaryEntry(std::uint8_t code, std::string_view text);

  // Section i + 1 starts at line firstLine (>= 1, rising).
  WriteResult addSection(std::uint16_t firstLine);

  // Appends a manuscript line: its stored bytes without the ending carriage
  // return, which the writer adds.
  WriteResult addLine(std::span<const std::uint8_t> bytes);
  WriteResult addLine(std::string_view bytes);
  // Appends a line of the menu picture (after every manuscript line); sets
  // menuScreenFlag and counts menuScreenLines.
  WriteResult addMenuScreenLine(std::span<const std::uint8_t> bytes);
  WriteResult addMenuScreenLine(std::string_view bytes);
  // Puts every later line in volume 2.
  void BreakVolume();

  int lineCount() const { return lineCount_; }
  int menuScreenLines() const { return menuScreenLines_; }
  int storedLines() const { return lineCount_ + menuScreenLines_; }
  int sectionCount() const { return sectionCount_; }
  int menuEntryCount() const { return menuEntryCount_; }
  std::size_t volumeUsed(int which) const;

  const DocumentBlocks& blocks() const { return blocks_; }
  DocumentBlocks Take() && { return std::move(blocks_); }

 private:
  struct CountedStrings;
  WriteResult AddString(const CountedStrings& list, int& count, std::string_view text);
  WriteResult StoreLine(std::span<const std::uint8_t> bytes);
  void PutByte(std::size_t offset, std::uint8_t value);
  void PutWord(std::size_t offset, std::uint16_t value);
  void PutString(std::size_t offset, std::size_t capacity, std::string_view text);
  void UpdateLineCounts();

  DocumentBlocks blocks_;
  int lineCount_ = 0;
  int menuScreenLines_ = 0;
  int volume1Lines_ = 0;
  bool inVolume2_ = false;
  int sectionCount_ = 0;
  std::uint16_t lastSectionStart_ = 0;
  int menuEntryCount_ = 0;
  int titleLineCount_ = 0;
  int infoLineCount_ = 0;
};

}  // namespace selfdoc
