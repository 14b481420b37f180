#pragma once
// Fixture documents for tests of every layer, written through the real
// BlockWriter so that a fixture is a document the authoring tool could write.
//
//   FixtureDocument doc;
//   doc.AddLines(100);                       // "Line 1" .. "Line 100"
//   doc.sections = {1, 40, 80};
//   doc.menuEntries = {"Start", "Middle", "End"};
//   doc.outputPermission = 3; doc.maxMarkedLines = 20;
//   Document document = doc.Build();         // loaded; throws if refused
//
// Lines are the stored bytes of each line without its carriage return: plain
// text, attribute control bytes (kEmphasis1 ...), dictionary codes (Code(130))
// or picture lines made with PictureAttrLine / PictureCharLine.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/document_blocks.h"

namespace selfdoc::fixtures {

// Attribute control bytes, as one-character strings to paste into lines.
inline const std::string kEmphasis1(1, '\x06');  // ownEmphasisAttr1
inline const std::string kEmphasis2(1, '\x10');  // ownEmphasisAttr2
inline const std::string kEmphasis3(1, '\x03');  // ownEmphasisAttr3
inline const std::string kControl4(1, '\x04');
inline const std::string kControl5(1, '\x05');
inline const std::string kControl17(1, '\x11');
inline const std::string kTab(1, '\t');
inline const std::string kLiteralMarker(1, '\x01');  // first byte of a literal line (packed only)

// The single byte b as a string (dictionary codes, code page 437 characters).
std::string Code(std::uint8_t b);

struct AttrRun {
  std::uint8_t attr;
  std::uint8_t character;
  std::uint8_t count;
};
struct CharRun {
  std::uint8_t character;
  std::uint8_t count;
};
// Picture lines; items that cannot stand as themselves (0 and 13) are written
// as escapes.
std::string PictureAttrLine(std::initializer_list<AttrRun> runs);
std::string PictureCharLine(std::initializer_list<CharRun> runs);
// One picture item: the byte itself, or the escape for 0 and 13.
std::string PictureItem(std::uint8_t value);

struct FixtureDocument {
  // Settings of the DocumentImage.
  std::uint8_t leftMargin = 0;
  std::uint8_t colourScheme = 0;
  std::uint8_t ownStatusAttr = 0x70;
  std::uint8_t ownTextAttr = 0x07;
  std::uint8_t ownEmphasisAttr1 = 0x0E;
  std::uint8_t ownEmphasisAttr2 = 0x0B;
  std::uint8_t ownEmphasisAttr3 = 0x0C;
  std::uint8_t customMenuAttr = 0x1F;
  std::uint8_t customMenuHighlightAttr = 0x70;
  std::string title = "Fixture";
  std::vector<std::string> bannerLines;  // up to 3
  std::uint8_t menuStyle = 0;
  std::vector<std::string> menuEntries;  // up to 56
  std::vector<std::uint16_t> sections;   // first line of each section, rising
  bool packed = false;
  std::map<std::uint8_t, std::string> dictionary;  // code 127..254 -> text
  std::vector<std::string> infoLines;              // up to 10
  std::uint8_t outputPermission = 2;
  std::uint8_t hiddenChar = '~';
  std::uint16_t maxMarkedLines = 0;

  std::vector<std::string> lines;            // manuscript lines
  std::vector<std::string> menuScreenLines;  // menu picture, stored after them
  // When set, lines after the first volumeBreakAfter go to volume 2 (the
  // writer moves on by itself when volume 1 is full).
  int volumeBreakAfter = -1;

  // Appends one line and gives back its number.
  int AddLine(std::string bytes);
  // Appends count lines "<prefix><number>" (numbered by their line number).
  void AddLines(int count, std::string_view prefix = "Line ");
  // Starts a section at the next line, with its menu entry, and adds lines.
  void AddSection(std::string entry, std::initializer_list<std::string> sectionLines);

  // The blocks in the stored format; throws std::runtime_error when the
  // writer refuses something (a fault in the test).
  DocumentBlocks BuildBlocks() const;
  // The loaded document; throws std::runtime_error when it is refused.
  Document Build() const;
};

// Overwrites bytes of a block, to make corrupted fixtures.
void PutByte(std::vector<std::uint8_t>& block, std::size_t offset, std::uint8_t value);
void PutWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value);

}  // namespace selfdoc::fixtures
