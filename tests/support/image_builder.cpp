/*
 * Replays the plain fields of a FixtureDocument through a BlockWriter to get stored blocks, and
 * can load those blocks back as a Document. The picture helpers make byte strings for its line
 * lists beforehand; the Put functions patch finished blocks afterwards. A refusal by the writer or
 * the loader becomes a std::runtime_error, so a bad fixture ends the test at once.
 */
#include "support/image_builder.h"

#include <stdexcept>

#include "document/block_writer.h"

namespace selfdoc::fixtures {

namespace {

void Require(WriteResult result, std::string_view what) {
  if (result != WriteResult::kOk) {
    throw std::runtime_error("fixture " + std::string(what) + ": " + std::string(Describe(result)));
  }
}

}  // namespace

std::string Code(std::uint8_t b) { return std::string(1, static_cast<char>(b)); }

std::string PictureItem(std::uint8_t value) {
  // 0 alone would merge with a following 0 into an escape; "0" is not an
  // escape digit, so 0, 0, '0' stands for 0.
  if (value == 0) return std::string("\0\0" "0", 3);
  // 13 is the carriage return, which a line's stored bytes must not contain, so it goes in as 0,
  // 0, '3'.
  if (value == 13) return std::string("\0\0" "3", 3);
  return Code(value);
}

// The leading 27 tells this kind of line from PictureCharLine's leading 0. Each item is escaped on
// its own: the run {7, 0, 13} adds 7, then 0, 0, '0', then 0, 0, '3'.
std::string PictureAttrLine(std::initializer_list<AttrRun> runs) {
  std::string line = Code(27);
  for (const AttrRun& run : runs) {
    line += PictureItem(run.attr) + PictureItem(run.character) + PictureItem(run.count);
  }
  return line;
}

std::string PictureCharLine(std::initializer_list<CharRun> runs) {
  std::string line = Code(0);
  for (const CharRun& run : runs) line += PictureItem(run.character) + PictureItem(run.count);
  return line;
}

int FixtureDocument::AddLine(std::string bytes) {
  lines.push_back(std::move(bytes));
  return static_cast<int>(lines.size());
}

void FixtureDocument::AddLines(int count, std::string_view prefix) {
  for (int i = 0; i < count; ++i) {
    AddLine(std::string(prefix) + std::to_string(lines.size() + 1));
  }
}

void FixtureDocument::AddSection(std::string entry, std::initializer_list<std::string> sectionLines) {
  // Taken before the lines go in, so it is the number the first of them will get; with an empty
  // list, the number of whichever line is added next.
  sections.push_back(static_cast<std::uint16_t>(lines.size() + 1));
  menuEntries.push_back(std::move(entry));
  for (const std::string& line : sectionLines) AddLine(line);
}

DocumentBlocks FixtureDocument::BuildBlocks() const {
  BlockWriter writer;
  writer.setLeftMargin(leftMargin);
  writer.setColourScheme(colourScheme);
  writer.setOwnStatusAttr(ownStatusAttr);
  writer.setOwnTextAttr(ownTextAttr);
  writer.setOwnEmphasisAttr1(ownEmphasisAttr1);
  writer.setOwnEmphasisAttr2(ownEmphasisAttr2);
  writer.setOwnEmphasisAttr3(ownEmphasisAttr3);
  writer.setCustomMenuAttr(customMenuAttr);
  writer.setCustomMenuHighlightAttr(customMenuHighlightAttr);
  writer.setMenuStyle(menuStyle);
  writer.setPacked(packed);
  writer.setOutputPermission(outputPermission);
  writer.setHiddenChar(hiddenChar);
  writer.setMaxMarkedLines(maxMarkedLines);
  Require(writer.setTitle(title), "title");
  for (const std::string& line : bannerLines) Require(writer.addTitleLine(line), "banner line");
  for (const std::string& entry : menuEntries) Require(writer.addMenuEntry(entry), "menu entry");
  for (const std::string& line : infoLines) Require(writer.addInfoLine(line), "information line");
  for (const auto& [code, text] : dictionary) Require(writer.setDictionaryEntry(code, text), "dictionary entry");
  for (std::uint16_t start : sections) Require(writer.addSection(start), "section");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int>(i) == volumeBreakAfter) writer.BreakVolume();
    Require(writer.addLine(lines[i]), "line " + std::to_string(i + 1));
  }
  // The loop ends before i reaches lines.size(), so a break after the last line is made here,
  // ahead of the menu picture.
  if (static_cast<int>(lines.size()) == volumeBreakAfter) writer.BreakVolume();
  for (const std::string& line : menuScreenLines) Require(writer.addMenuScreenLine(line), "menu picture line");
  return std::move(writer).Take();
}

Document FixtureDocument::Build() const {
  LoadResult result = Document::Load(BuildBlocks());
  if (!result.document) throw std::runtime_error("fixture refused: " + result.error);
  return std::move(*result.document);
}

// at() throws std::out_of_range for an offset beyond the block instead of writing past its end.
void PutByte(std::vector<std::uint8_t>& block, std::size_t offset, std::uint8_t value) {
  block.at(offset) = value;
}

// Low byte first: 0x1234 at offset 10 stores 34h at 10 and 12h at 11.
void PutWord(std::vector<std::uint8_t>& block, std::size_t offset, std::uint16_t value) {
  block.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
  block.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace selfdoc::fixtures
