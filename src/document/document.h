#pragma once
// A loaded document: the DocumentImage record, the PackDictionary and the two
// TextVolumes of a classic payload, or the tables and zstd blocks of a
// version-2 one (payload_v2.h), checked once at load. Every accessor is safe
// afterwards: no offset, length byte or count can lead outside the blocks (a
// version-2 block is checked as it is read, and one that does not hold reads
// as a notice).
//
// Read-only: what the viewer changes while it runs (the colour scheme, the
// menu style and entries) it keeps in settings of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "document/document_blocks.h"
#include "document/image_layout.h"
#include "document/line_elements.h"
#include "document/link_record.h"
#include "document/output_permission.h"
#include "document/text_encoding.h"
#include "platform/memory_arena.h"

namespace selfdoc {

struct LoadResult;
struct Version2Tables;
class BlockCache;

// The four blocks' places in an arena, laid out as PlaceIn lays them: the
// image, the dictionary and the two whole volumes.
struct ArenaBlocks {
  std::span<std::uint8_t> image;
  std::span<std::uint8_t> dictionary;
  std::span<std::uint8_t> volume1;
  std::span<std::uint8_t> volume2;
};

class Document {
 public:
  // Checks the blocks and takes them over; refuses them with a message that
  // says what is wrong.
  static LoadResult Load(DocumentBlocks blocks);

  // Room for the blocks in arena, to read them straight into; nothing when
  // they do not fit. The arena must outlive the document loaded there.
  static std::optional<ArenaBlocks> ReserveIn(MemoryArena& arena);
  // Checks blocks read into the room ReserveIn gave, as Load does, and reads
  // them there: a document placed in the arena from the start.
  static LoadResult LoadPlaced(const ArenaBlocks& blocks, std::size_t volume1Used, std::size_t volume2Used);
  // A version-2 document over tables the loader has checked
  // (payload_v2_load.h): it reads its blocks on demand.
  static Document OfVersion2(std::shared_ptr<const Version2Tables> tables);

  // What a document holds, the same for every payload version: the layers
  // above read only these. Counts are ints; strings may be of any length (a
  // classic document's fields keep their stored limits). Numbers out of range
  // give an empty string or 0: no accessor reads outside what was loaded.
  std::uint8_t leftMargin() const;
  std::uint8_t colourScheme() const;
  std::uint8_t ownStatusAttr() const;
  std::uint8_t ownTextAttr() const;
  std::uint8_t ownEmphasisAttr1() const;
  std::uint8_t ownEmphasisAttr2() const;
  std::uint8_t ownEmphasisAttr3() const;
  std::uint8_t customMenuAttr() const;
  std::uint8_t customMenuHighlightAttr() const;
  std::string_view title() const;
  int titleLineCount() const;
  std::string_view titleLine(int i) const;  // 1..titleLineCount
  std::uint8_t menuStyle() const;
  int menuEntryCount() const;
  std::string_view menuEntry(int i) const;  // 1..menuEntryCount
  // The entry's level in the table of contents, 1..6 (1: the top); every
  // entry of a classic document is at level 1.
  int menuEntryLevel(int i) const;
  int sectionCount() const;
  int sectionStart(int i) const;  // 1..sectionCount
  std::uint8_t packed() const;
  int infoLineCount() const;
  std::string_view infoLine(int i) const;  // 1..infoLineCount
  // The permission the stored byte grants, and the byte as stored (which
  // may lie above 3).
  OutputPermission outputPermission() const { return OutputPermissionOf(storedOutputPermission()); }
  std::uint8_t storedOutputPermission() const;
  std::uint8_t hiddenChar() const;
  std::uint8_t menuScreenFlag() const;
  // The checksum of the payload the document was loaded from (0 for one made
  // in memory): what names the document from one run to the next.
  std::uint32_t payloadChecksum() const { return payloadChecksum_; }
  void setPayloadChecksum(std::uint32_t checksum) { payloadChecksum_ = checksum; }
  int menuScreenLines() const;
  int maxMarkedLines() const;
  TextEncoding encoding() const;

  // The manuscript's lines, and those the document stores (manuscript and
  // menu picture).
  int lineCount() const;
  int storedLineCount() const { return lineCount() + menuScreenLines(); }

  // Stored line n (1..storedLineCount); any other n gives an empty line.
  StoredLine Line(int n) const;

  // The links of line n, by first column; the whole list for links().
  std::span<const LinkRecord> LinksOnLine(int n) const;
  std::span<const LinkRecord> links() const;

  // The PackDictionary entry that code 127..254 stands for (empty in a
  // document without one).
  std::string_view dictionaryEntry(std::uint8_t code) const;

  // The payload version the document was loaded from (1: the classic blocks).
  // For the authoring tool's reports: the viewer never asks.
  int formatVersion() const;

  // The classic blocks' own fields, for the tools that write and check them;
  // a document of a later version has none (0).
  std::uint16_t volumeSplit() const { return v2_ ? 0 : Word(layout::kVolumeSplit); }
  std::uint16_t lineCountWord() const { return v2_ ? 0 : Word(layout::kLineCountWord); }
  std::uint16_t lineIndex(int n) const;  // 1..lineCount + menuScreenLines
  // The bytes of text volume 1 or 2 (64,512 each); any other number gives
  // volume 1. Null in a document of a later version.
  const std::uint8_t* volume(int which) const { return which == 2 ? bytes_.volume2 : bytes_.volume1; }

  // The raw blocks, for writing them out again. Not of a document placed in
  // an arena, which has given them away, nor of a later version, which has
  // none (a programming error: throws).
  const DocumentBlocks& blocks() const;

  // Moves the four blocks into arena, where the viewer's memory image lives,
  // and reads them there from now on; false (and nothing moved) when they do
  // not fit. The arena must outlive the document. A document of a later
  // version keeps only its tables and a few blocks in memory, outside the
  // arena, and reads its text from its file: it stays where it is (true,
  // and placedInArena() stays false).
  bool PlaceIn(MemoryArena& arena);
  bool placedInArena() const { return placed_; }

  Document(const Document& other);
  Document& operator=(const Document& other);
  Document(Document&& other) noexcept;
  Document& operator=(Document&& other) noexcept;
  ~Document();

 private:
  explicit Document(DocumentBlocks blocks) : blocks_(std::move(blocks)) { PointAtBlocks(); }
  Document(const ArenaBlocks& placed, std::size_t volume1Used, std::size_t volume2Used);
  std::uint8_t Byte(std::size_t offset) const { return bytes_.image[offset]; }
  std::uint16_t Word(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_.image[offset] | (bytes_.image[offset + 1] << 8));
  }
  std::string_view String(std::size_t offset) const;
  void PointAtBlocks();

  // Where the blocks' bytes are read: blocks_, or the arena once placed.
  struct Bytes {
    const std::uint8_t* image = nullptr;
    const std::uint8_t* dictionary = nullptr;
    const std::uint8_t* volume1 = nullptr;
    const std::uint8_t* volume2 = nullptr;
  };

  DocumentBlocks blocks_;
  Bytes bytes_;
  bool placed_ = false;
  std::uint32_t payloadChecksum_ = 0;
  // A version-2 document: its tables, shared by its copies, and the blocks
  // in use, its own (a copy starts with none). Line() fills the cache,
  // so a document is read from one thread at a time.
  std::shared_ptr<const Version2Tables> v2_;
  std::shared_ptr<BlockCache> cache_;
};

// Defined after Document: std::optional needs the complete type.
struct LoadResult {
  std::optional<Document> document;  // set on success
  std::string error;                 // what is wrong, when refused
  // The refusal is of a payload that is there but does not hold (its
  // trailer, sizes, checksum or blocks), not of a file without one or one
  // that cannot be read.
  bool damaged = false;
};

}  // namespace selfdoc
