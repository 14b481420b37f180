/*
 * Reads a document's settings, strings, lines and links from one of two sources: when v2_ is set,
 * its tables and the block cache; otherwise fixed offsets in the classic blocks, through the raw
 * pointers in bytes_. Those pointers lead either into the vectors of blocks_ or, once placed_ is
 * set, into an arena the document does not own. Placing, copying and moving therefore have to keep
 * blocks_, bytes_ and placed_ in step, and v2_ and cache_ are set or empty together. Item numbers
 * count from 1, and an accessor checks the number before it computes an offset or index from it.
 */
#include "document/document.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "document/block_cache.h"
#include "document/image_layout.h"
#include "document/line_format.h"
#include "document/version2_tables.h"

namespace selfdoc {

namespace {

// With a count of 0 nothing passes, so an empty table needs no test of its own.
bool InRange(int i, int count) { return i >= 1 && i <= count; }

// What a line the document does not hold reads as.
constexpr std::uint8_t kNoLine[1] = {line_format::kCarriageReturn};

// Number 1 is strings[0]; 0, negative numbers and numbers past the end give an empty view.
std::string_view Nth(const std::vector<std::string_view>& strings, int i) {
  return InRange(i, static_cast<int>(strings.size())) ? strings[static_cast<std::size_t>(i - 1)] : std::string_view();
}

}  // namespace

// Load has checked every length byte that an accessor can reach.
std::string_view Document::String(std::size_t offset) const {
  // A length byte comes first and the text follows: a 5 at offset 10 gives bytes 11 to 15. The
  // view points into the image itself, so it lasts only as long as those bytes stay in place;
  // PlaceIn ends views taken earlier from blocks_.
  return {reinterpret_cast<const char*>(bytes_.image + offset + 1), bytes_.image[offset]};
}

std::uint8_t Document::leftMargin() const { return v2_ ? v2_->leftMargin : Byte(layout::kLeftMargin); }
std::uint8_t Document::colourScheme() const { return v2_ ? v2_->colourScheme : Byte(layout::kColourScheme); }
std::uint8_t Document::ownStatusAttr() const { return v2_ ? v2_->ownStatusAttr : Byte(layout::kOwnStatusAttr); }
std::uint8_t Document::ownTextAttr() const { return v2_ ? v2_->ownTextAttr : Byte(layout::kOwnTextAttr); }
std::uint8_t Document::ownEmphasisAttr1() const { return v2_ ? v2_->ownEmphasisAttr1 : Byte(layout::kOwnEmphasisAttr1); }
std::uint8_t Document::ownEmphasisAttr2() const { return v2_ ? v2_->ownEmphasisAttr2 : Byte(layout::kOwnEmphasisAttr2); }
std::uint8_t Document::ownEmphasisAttr3() const { return v2_ ? v2_->ownEmphasisAttr3 : Byte(layout::kOwnEmphasisAttr3); }
std::uint8_t Document::customMenuAttr() const { return v2_ ? v2_->customMenuAttr : Byte(layout::kCustomMenuAttr); }
std::uint8_t Document::customMenuHighlightAttr() const { return v2_ ? v2_->customMenuHighlightAttr : Byte(layout::kCustomMenuHighlightAttr); }
std::string_view Document::title() const { return v2_ ? v2_->title : String(layout::kTitle); }
int Document::titleLineCount() const {
  return v2_ ? static_cast<int>(v2_->bannerLines.size()) : Byte(layout::kTitleLineCount);
}

std::string_view Document::titleLine(int i) const {
  if (v2_) return Nth(v2_->bannerLines, i);
  if (!InRange(i, titleLineCount())) return {};
  return String(layout::TitleLineOffset(static_cast<std::size_t>(i)));
}

std::uint8_t Document::menuStyle() const { return v2_ ? v2_->menuStyle : Byte(layout::kMenuStyle); }
int Document::menuEntryCount() const {
  return v2_ ? static_cast<int>(v2_->menuEntries.size()) : Byte(layout::kMenuEntryCount);
}

std::string_view Document::menuEntry(int i) const {
  if (v2_) return Nth(v2_->menuEntries, i);
  if (!InRange(i, menuEntryCount())) return {};
  return String(layout::MenuEntryOffset(static_cast<std::size_t>(i)));
}

// The check goes by the number of entries, yet menuLevels is what gets indexed, so the tables must
// hold a level for each entry.
int Document::menuEntryLevel(int i) const {
  if (!InRange(i, menuEntryCount())) return 0;
  return v2_ ? v2_->menuLevels[static_cast<std::size_t>(i - 1)] : 1;
}
// Version-2 lines are never reported as packed, which agrees with dictionaryEntry giving nothing
// for them.
std::uint8_t Document::packed() const { return v2_ ? 0 : Byte(layout::kPacked); }
int Document::menuScreenLines() const { return v2_ ? v2_->menuScreenLines : Byte(layout::kMenuScreenLines); }
int Document::lineCount() const { return v2_ ? v2_->lineCount : lineCountWord(); }
TextEncoding Document::encoding() const { return v2_ ? v2_->encoding : TextEncoding::kCp437; }
int Document::formatVersion() const { return v2_ ? 2 : 1; }
std::span<const LinkRecord> Document::links() const {
  if (!v2_) return {};
  return v2_->links;
}

std::span<const LinkRecord> Document::LinksOnLine(int n) const {
  const std::span<const LinkRecord> all = links();
  const auto first = std::lower_bound(all.begin(), all.end(), n, [](const LinkRecord& l, int line) { return l.line < line; });
  const auto last = std::upper_bound(first, all.end(), n, [](int line, const LinkRecord& l) { return line < l.line; });
  return all.subspan(static_cast<std::size_t>(first - all.begin()), static_cast<std::size_t>(last - first));
}

StoredLine Document::Line(int n) const {
  if (v2_) {
    if (!InRange(n, storedLineCount())) return {VolumeBytes(kNoLine, sizeof kNoLine), 0, {}};
    // The cache needs no null test: OfVersion2 and the copy constructor create one whenever they
    // set v2_.
    return cache_->Line(n);
  }
  const int volume = n <= volumeSplit() ? 1 : 2;
  return {VolumeBytes(this->volume(volume)), lineIndex(n), {}};
}

std::uint16_t Document::lineIndex(int n) const {
  if (v2_ || !InRange(n, storedLineCount())) return 0;
  return Word(layout::LineIndexOffset(static_cast<std::size_t>(n)));
}

int Document::sectionCount() const {
  return v2_ ? static_cast<int>(v2_->sectionStarts.size()) : Byte(layout::kSectionCount);
}

int Document::sectionStart(int i) const {
  if (!InRange(i, sectionCount())) return 0;
  if (v2_) return v2_->sectionStarts[static_cast<std::size_t>(i - 1)];
  return Word(layout::SectionStartOffset(static_cast<std::size_t>(i)));
}

int Document::infoLineCount() const {
  return v2_ ? static_cast<int>(v2_->infoLines.size()) : Byte(layout::kInfoLineCount);
}

std::string_view Document::infoLine(int i) const {
  if (v2_) return Nth(v2_->infoLines, i);
  if (!InRange(i, infoLineCount())) return {};
  return String(layout::InfoLineOffset(static_cast<std::size_t>(i)));
}

std::uint8_t Document::storedOutputPermission() const { return v2_ ? v2_->storedOutputPermission : Byte(layout::kOutputPermission); }
std::uint8_t Document::hiddenChar() const { return v2_ ? v2_->hiddenChar : Byte(layout::kHiddenChar); }
std::uint8_t Document::menuScreenFlag() const { return v2_ ? v2_->menuScreenFlag : Byte(layout::kMenuScreenFlag); }
// Classic words are stored low byte first: 0x2C, 0x01 reads as 300.
int Document::maxMarkedLines() const { return v2_ ? v2_->maxMarkedLines : Word(layout::kMaxMarkedLines); }

std::string_view Document::dictionaryEntry(std::uint8_t code) const {
  if (v2_ || !line_format::IsDictionaryCode(code)) return {};
  // The code check above keeps the subtraction from going negative; the first code lands on the
  // start of the table. Each entry is a length byte followed by its characters.
  const std::uint8_t* entry =
      bytes_.dictionary + (code - line_format::kFirstDictionaryCode) * layout::kDictionaryEntrySize;
  return {reinterpret_cast<const char*>(entry + 1), entry[0]};
}

// Needed whenever blocks_ gets new storage, as in a copy; a move keeps the storage and carries the
// pointers over instead.
void Document::PointAtBlocks() {
  bytes_ = {blocks_.image.data(), blocks_.dictionary.data(), blocks_.volume1.data(), blocks_.volume2.data()};
  placed_ = false;
}

const DocumentBlocks& Document::blocks() const {
  if (placed_) throw std::logic_error("the blocks of a document placed in an arena are not kept");
  if (v2_) throw std::logic_error("a document of payload version 2 has no classic blocks");
  return blocks_;
}

// One allocation holds all four blocks back to back, so either all of them fit or none is
// reserved.
std::optional<ArenaBlocks> Document::ReserveIn(MemoryArena& arena) {
  const std::size_t size = layout::kImageSize + layout::kDictionarySize + 2 * layout::kVolumeSize;
  std::uint8_t* place = arena.Allocate(size);
  if (place == nullptr) return std::nullopt;
  ArenaBlocks blocks;
  blocks.image = {place, layout::kImageSize};
  blocks.dictionary = {place + layout::kImageSize, layout::kDictionarySize};
  blocks.volume1 = {blocks.dictionary.data() + layout::kDictionarySize, layout::kVolumeSize};
  blocks.volume2 = {blocks.volume1.data() + layout::kVolumeSize, layout::kVolumeSize};
  return blocks;
}

// The vectors stay empty and only the used sizes are kept; the checksum starts at 0.
Document::Document(const ArenaBlocks& placed, std::size_t volume1Used, std::size_t volume2Used)
    : blocks_{{}, {}, {}, {}, volume1Used, volume2Used},
      bytes_{placed.image.data(), placed.dictionary.data(), placed.volume1.data(), placed.volume2.data()},
      placed_(true) {}

bool Document::PlaceIn(MemoryArena& arena) {
  // A document already placed stays in its first arena, even if another one is passed.
  if (placed_ || v2_) return true;
  const std::optional<ArenaBlocks> place = ReserveIn(arena);
  if (!place) return false;
  // The copies go by the length of the source vectors, which must not exceed the reserved spans.
  std::copy(blocks_.image.begin(), blocks_.image.end(), place->image.begin());
  std::copy(blocks_.dictionary.begin(), blocks_.dictionary.end(), place->dictionary.begin());
  std::copy(blocks_.volume1.begin(), blocks_.volume1.end(), place->volume1.begin());
  std::copy(blocks_.volume2.begin(), blocks_.volume2.end(), place->volume2.begin());
  // The assignment below replaces the whole object, checksum included, with one whose checksum is
  // 0, so the value is carried across. It also releases the old vectors, which is why the bytes
  // are copied first.
  const std::uint32_t checksum = payloadChecksum_;
  *this = Document(*place, blocks_.volume1Used, blocks_.volume2Used);
  payloadChecksum_ = checksum;
  return true;
}

// A copy has blocks of its own, wherever the original reads them.
Document Document::OfVersion2(std::shared_ptr<const Version2Tables> tables) {
  Document document(DocumentBlocks{{}, {}, {}, {}, 0, 0});
  // The cache must be made before the move on the next line leaves tables null.
  document.cache_ = std::make_shared<BlockCache>(tables);
  document.v2_ = std::move(tables);
  return document;
}

// Arena room is not given back here; it belongs to the arena.
Document::~Document() = default;

// The tables are shared, but the copy gets a fresh cache, so reading lines from one does not
// disturb the other. placed_ keeps its default of false.
Document::Document(const Document& other)
    : blocks_(other.blocks_), payloadChecksum_(other.payloadChecksum_), v2_(other.v2_),
      cache_(other.v2_ ? std::make_shared<BlockCache>(other.v2_) : nullptr) {
  // A placed original has empty vectors, so the blocks are read back from the arena at full size;
  // the used sizes came over with blocks_.
  if (other.placed_) {
    blocks_.image.assign(other.bytes_.image, other.bytes_.image + layout::kImageSize);
    blocks_.dictionary.assign(other.bytes_.dictionary, other.bytes_.dictionary + layout::kDictionarySize);
    blocks_.volume1.assign(other.bytes_.volume1, other.bytes_.volume1 + layout::kVolumeSize);
    blocks_.volume2.assign(other.bytes_.volume2, other.bytes_.volume2 + layout::kVolumeSize);
  }
  // Must come last, since the assigns above allocate the storage it points at.
  PointAtBlocks();
}

Document& Document::operator=(const Document& other) {
  // The copy is complete before anything here changes, so a failed allocation leaves this document
  // as it was.
  if (this != &other) *this = Document(other);
  return *this;
}

// A vector's bytes stay where they are when it is moved, and so do the
// arena's: the pointers stay good.
Document::Document(Document&& other) noexcept
    : blocks_(std::move(other.blocks_)), bytes_(other.bytes_), placed_(other.placed_),
      payloadChecksum_(other.payloadChecksum_), v2_(std::move(other.v2_)), cache_(std::move(other.cache_)) {}

// The source keeps its old bytes_ although the storage now belongs here, so afterwards it may only
// be assigned to or destroyed.
Document& Document::operator=(Document&& other) noexcept {
  blocks_ = std::move(other.blocks_);
  bytes_ = other.bytes_;
  placed_ = other.placed_;
  payloadChecksum_ = other.payloadChecksum_;
  v2_ = std::move(other.v2_);
  cache_ = std::move(other.cache_);
  return *this;
}

}  // namespace selfdoc
