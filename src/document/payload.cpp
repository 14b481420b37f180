/*
 * Builds the classic payload from document blocks and loads a bound payload from bytes in memory
 * or from an open file. Loading works backwards from the end: the trailer is found first, and its
 * version either hands the load to the version-2 code or keeps it here. For version 1 the sizes
 * are checked before they are used to find or copy anything, the checksum must match before the
 * document is built, and the document's own checks come last. The memory and file routes share
 * these checks and the order of the parts; the file route sums the bytes as it reads them.
 */
#include "document/payload.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>


#include "document/crc32_folding.h"
#include "document/image_layout.h"
#include "document/payload_v2.h"
#include "document/payload_v2_load.h"

namespace selfdoc {

namespace {

struct Trailer {
  std::uint32_t version = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t dictionarySize = 0;
  std::uint32_t volume1Size = 0;
  std::uint32_t volume2Size = 0;
  std::uint32_t checksum = 0;

  // Added in 64 bits because four 32-bit sizes can pass 2^32, and a wrapped sum could look small
  // enough to fit the file. Sizes 36,960, 896, 1,000 and 0 give 38,856.
  std::uint64_t PayloadSize() const {
    return std::uint64_t{imageSize} + dictionarySize + volume1Size + volume2Size;
  }
};

// Lowest byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Each byte is widened to unsigned 32 bits before its shift; as a plain int, a top byte of 128 or
// more would be shifted into the sign bit.
std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

bool HasMagic(const std::uint8_t* trailer) { return std::memcmp(trailer, kPayloadMagic, 8) == 0; }

// Offsets start at 8, past the magic, and p must point at 32 readable bytes. In a version-2
// trailer the words after the version mean other things, so the callers here take nothing but the
// version from it.
Trailer ReadTrailer(const std::uint8_t* p) {
  Trailer t;
  t.version = GetU32(p + 8);
  t.imageSize = GetU32(p + 12);
  t.dictionarySize = GetU32(p + 16);
  t.volume1Size = GetU32(p + 20);
  t.volume2Size = GetU32(p + 24);
  t.checksum = GetU32(p + 28);
  return t;
}

LoadResult Refuse(std::string error) {
  LoadResult result;
  result.error = std::move(error);
  return result;
}

// A payload found whose trailer, sizes, checksum or blocks do not hold.
LoadResult RefuseDamaged(std::string error) {
  LoadResult result = Refuse(std::move(error));
  result.damaged = true;
  return result;
}

// The image and dictionary must match exactly, since they fill their blocks whole. The volumes may
// be shorter but not longer, which is what lets PayloadParts take the first n bytes of each.
std::string SizeError(const Trailer& t) {
  using std::to_string;
  if (t.imageSize != layout::kImageSize) {
    return "the bound document has wrong sizes: its image is " + to_string(t.imageSize) + " bytes, not " +
           to_string(layout::kImageSize);
  }
  if (t.dictionarySize != layout::kDictionarySize) {
    return "the bound document has wrong sizes: its dictionary is " + to_string(t.dictionarySize) +
           " bytes, not " + to_string(layout::kDictionarySize);
  }
  if (t.volume1Size > layout::kVolumeSize || t.volume2Size > layout::kVolumeSize) {
    return "the bound document has wrong sizes: text volumes of " + to_string(t.volume1Size) + " and " +
           to_string(t.volume2Size) + " bytes, more than " + to_string(layout::kVolumeSize);
  }
  return {};
}

// The CRC-32 of bytes that follow those whose CRC is crc.
uLong Crc32Update(uLong crc, std::span<const std::uint8_t> bytes) {
  return ContinueCrc32(static_cast<std::uint32_t>(crc), bytes.data(), bytes.size());
}

// What is wrong with a trailer that follows `before` bytes of the file, or
// nothing.
std::string TrailerError(const Trailer& trailer, std::uint64_t before) {
  using std::to_string;
  // The callers send version 2 elsewhere before they get here, so this test accepts version 1
  // alone although the message names both.
  if (trailer.version != kPayloadVersion) {
    return "the bound document has format version " + to_string(trailer.version) + "; this viewer reads versions " +
           to_string(kPayloadVersion) + " and " + to_string(kPayloadVersion2);
  }
  if (std::string error = SizeError(trailer); !error.empty()) return error;
  // The callers subtract PayloadSize from before without a test of their own; this check keeps
  // that unsigned subtraction from wrapping.
  if (trailer.PayloadSize() > before) {
    return "the bound document is truncated: its trailer names " + to_string(trailer.PayloadSize()) +
           " bytes, only " + to_string(before) + " precede it";
  }
  return {};
}

std::string ChecksumError(const Trailer& trailer, std::uint32_t checksum) {
  if (checksum == trailer.checksum) return {};
  return "the bound document is damaged: checksum mismatch (stored " + std::to_string(trailer.checksum) +
         ", computed " + std::to_string(checksum) + ")";
}

// Blocks whose volumes hold only filler past the bytes the trailer names.
DocumentBlocks FilledBlocks() {
  DocumentBlocks blocks;
  std::fill(blocks.volume1.begin(), blocks.volume1.end(), layout::kFiller);
  std::fill(blocks.volume2.begin(), blocks.volume2.end(), layout::kFiller);
  return blocks;
}

// The parts of the payload in file order, each as many bytes as the trailer
// names; they are read or copied straight into the blocks.
std::array<std::span<std::uint8_t>, 4> PayloadParts(const ArenaBlocks& blocks, const Trailer& trailer) {
  // The order must match the one EncodePayload writes, because both loaders walk the parts with a
  // running position and nothing in the payload marks where a part begins.
  return {blocks.image, blocks.dictionary, blocks.volume1.first(trailer.volume1Size),
          blocks.volume2.first(trailer.volume2Size)};
}

// The spans refer to the blocks without copying, so the blocks must outlive them.
ArenaBlocks PlacesOf(DocumentBlocks& blocks) {
  return {std::span(blocks.image), std::span(blocks.dictionary), std::span(blocks.volume1), std::span(blocks.volume2)};
}

// The result of a document's load checks, as the payload's load tells it.
LoadResult Checked(LoadResult result, const Trailer& trailer) {
  // Reached after the stored checksum has matched, so a failure here means that intact bytes do
  // not form a valid document. It still counts as damage.
  if (!result.document) {
    result.error = "the bound document is invalid: " + result.error;
    result.damaged = true;
  } else {
    result.document->setPayloadChecksum(trailer.checksum);
  }
  return result;
}

LoadResult LoadBlocks(DocumentBlocks blocks, const Trailer& trailer) {
  // Set before the blocks are moved away: the used sizes tell where the stored text ends and the
  // filler begins.
  blocks.volume1Used = trailer.volume1Size;
  blocks.volume2Used = trailer.volume2Size;
  return Checked(Document::Load(std::move(blocks)), trailer);
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(Crc32Update(crc32(0L, Z_NULL, 0), bytes));
}

std::vector<std::uint8_t> EncodePayload(const DocumentBlocks& blocks) {
  // A used count beyond the volume is cut to the volume's size, so the copies below stay inside
  // it. The cut count is also the one the trailer names.
  const std::size_t n1 = std::min(blocks.volume1Used, blocks.volume1.size());
  const std::size_t n2 = std::min(blocks.volume2Used, blocks.volume2.size());
  std::vector<std::uint8_t> out;
  out.reserve(blocks.image.size() + blocks.dictionary.size() + n1 + n2 + kTrailerSize);
  out.insert(out.end(), blocks.image.begin(), blocks.image.end());
  out.insert(out.end(), blocks.dictionary.begin(), blocks.dictionary.end());
  out.insert(out.end(), blocks.volume1.begin(), blocks.volume1.begin() + static_cast<std::ptrdiff_t>(n1));
  out.insert(out.end(), blocks.volume2.begin(), blocks.volume2.begin() + static_cast<std::ptrdiff_t>(n2));
  // Taken before the magic is appended, since the sum covers the payload bytes and not the
  // trailer.
  const std::uint32_t checksum = Crc32(out);
  out.insert(out.end(), std::begin(kPayloadMagic), std::end(kPayloadMagic));
  PutU32(out, kPayloadVersion);
  PutU32(out, static_cast<std::uint32_t>(blocks.image.size()));
  PutU32(out, static_cast<std::uint32_t>(blocks.dictionary.size()));
  PutU32(out, static_cast<std::uint32_t>(n1));
  PutU32(out, static_cast<std::uint32_t>(n2));
  PutU32(out, checksum);
  return out;
}

LoadResult LoadPayload(std::span<const std::uint8_t> fileBytes) {
  // This test comes first because the pointer arithmetic below needs at least a trailer's worth of
  // bytes.
  if (fileBytes.size() < kTrailerSize) return Refuse(std::string(kNoPayloadError));
  const std::uint8_t* trailerBytes = fileBytes.data() + fileBytes.size() - kTrailerSize;
  if (!HasMagic(trailerBytes)) return Refuse(std::string(kNoPayloadError));
  const Trailer trailer = ReadTrailer(trailerBytes);
  // Must come before TrailerError, which would refuse this version and read its other words as
  // block sizes.
  if (trailer.version == kPayloadVersion2) return LoadPayloadV2(fileBytes);
  const std::uint64_t before = fileBytes.size() - kTrailerSize;
  if (std::string error = TrailerError(trailer, before); !error.empty()) return RefuseDamaged(std::move(error));
  // The payload ends where the trailer begins. In a file of 1,000,000 bytes with a payload of
  // 38,856, before is 999,968 and the payload starts at 961,112; what lies ahead of it is ignored.
  const std::span<const std::uint8_t> payload = fileBytes.subspan(before - trailer.PayloadSize(), trailer.PayloadSize());
  if (std::string error = ChecksumError(trailer, Crc32(payload)); !error.empty()) return RefuseDamaged(std::move(error));

  DocumentBlocks blocks = FilledBlocks();
  const std::uint8_t* p = payload.data();
  for (const std::span<std::uint8_t> part : PayloadParts(PlacesOf(blocks), trailer)) {
    std::copy_n(p, part.size(), part.begin());
    p += part.size();
  }
  return LoadBlocks(std::move(blocks), trailer);
}

namespace {

// The trailer at the end of file into trailerBytes; a refusal when the file
// has none or it cannot be read.
std::optional<LoadResult> ReadTrailerOf(RandomAccessFile& file, const std::string& path,
                                        std::array<std::uint8_t, kTrailerSize>& trailerBytes) {
  const std::uint64_t fileSize = file.Size();
  // Without this test the offset in the next line would wrap below zero for a short file.
  if (fileSize < kTrailerSize) return Refuse(std::string(kNoPayloadError));
  if (!file.ReadAt(trailerBytes, fileSize - kTrailerSize)) return Refuse("cannot read " + path);
  if (!HasMagic(trailerBytes.data())) return Refuse(std::string(kNoPayloadError));
  return std::nullopt;
}

LoadResult LoadClassicFrom(RandomAccessFile& file, const std::string& path, MemoryArena* arena,
                           const std::array<std::uint8_t, kTrailerSize>& trailerBytes) {
  const std::uint64_t before = file.Size() - kTrailerSize;
  const Trailer trailer = ReadTrailer(trailerBytes.data());
  if (std::string error = TrailerError(trailer, before); !error.empty()) return RefuseDamaged(path + ": " + error);

  // Straight into the arena where it has room, else into blocks of our own.
  std::optional<DocumentBlocks> own;
  // Exactly one home is chosen: places views the arena when it has room, else own is created and
  // viewed. Whether own holds a value later decides which load is called.
  std::optional<ArenaBlocks> places = arena != nullptr ? Document::ReserveIn(*arena) : std::nullopt;
  if (!places) places = PlacesOf(own.emplace());
  // Filled before reading, because the reads overwrite just the used front of each volume and
  // leave the filler after it.
  std::fill(places->volume1.begin(), places->volume1.end(), layout::kFiller);
  std::fill(places->volume2.begin(), places->volume2.end(), layout::kFiller);
  std::uint64_t offset = before - trailer.PayloadSize();
  uLong crc = crc32(0L, Z_NULL, 0);
  // Summing part by part in file order gives the same CRC as one pass over the whole payload. The
  // blocks already hold the bytes by then, but no document is built from them until the sum has
  // matched.
  for (const std::span<std::uint8_t> part : PayloadParts(*places, trailer)) {
    // A failed read is an ordinary refusal, not marked as damage, since it says nothing about the
    // stored bytes.
    if (!file.ReadAt(part, offset)) return Refuse("cannot read " + path);
    crc = Crc32Update(crc, part);
    offset += part.size();
  }
  if (std::string error = ChecksumError(trailer, static_cast<std::uint32_t>(crc)); !error.empty()) {
    return RefuseDamaged(path + ": " + error);
  }
  // Blocks of our own are handed over to the document; arena blocks stay where they are and are
  // passed as places with their used sizes.
  LoadResult result = own ? LoadBlocks(std::move(*own), trailer)
                          : Checked(Document::LoadPlaced(*places, trailer.volume1Size, trailer.volume2Size), trailer);
  if (!result.document) result.error = path + ": " + result.error;
  return result;
}

}  // namespace

LoadResult LoadPayloadFrom(RandomAccessFile& file, const std::string& path, MemoryArena* arena) {
  std::array<std::uint8_t, kTrailerSize> trailerBytes{};
  if (std::optional<LoadResult> refused = ReadTrailerOf(file, path, trailerBytes)) return std::move(*refused);
  // The file belongs to the caller and may be gone after this call, so the version-2 load used
  // here copies what it needs. The trailer already read is passed along.
  if (ReadTrailer(trailerBytes.data()).version == kPayloadVersion2) return LoadPayloadV2Copied(file, trailerBytes, path);
  return LoadClassicFrom(file, path, arena, trailerBytes);
}

LoadResult LoadPayloadFrom(std::shared_ptr<RandomAccessFile> file, const std::string& path, MemoryArena* arena) {
  std::array<std::uint8_t, kTrailerSize> trailerBytes{};
  if (std::optional<LoadResult> refused = ReadTrailerOf(*file, path, trailerBytes)) return std::move(*refused);
  // Version 2 takes over the shared pointer, so the file can outlive this call; the classic load
  // below borrows the file and keeps no hold on it.
  if (ReadTrailer(trailerBytes.data()).version == kPayloadVersion2) {
    return LoadPayloadV2From(std::move(file), trailerBytes, path);
  }
  return LoadClassicFrom(*file, path, arena, trailerBytes);
}

LoadResult LoadPayloadFromFile(const std::string& path, const RandomAccessOpener& open, MemoryArena* arena) {
  std::string error;
  std::unique_ptr<RandomAccessFile> file = open(path, error);
  if (!file) return Refuse("cannot read " + path + ": " + error);
  // Turning the pointer into a shared one selects the overload that lets a version-2 document keep
  // the file open.
  return LoadPayloadFrom(std::shared_ptr<RandomAccessFile>(std::move(file)), path, arena);
}

}  // namespace selfdoc
