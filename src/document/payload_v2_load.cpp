/*
 * Loads a version-2 document from a file's bytes in memory or through a RandomAccessFile. Each way
 * in reads the trailer, works backwards from it to the header part and the blocks, verifies and
 * parses the header, attaches a block source and wraps the tables in a Document. The steps depend
 * on their order: sizes are checked before offsets are computed from them, the checksum before
 * parsing, and the source is set before a block is checked. The ways differ in where the blocks
 * stay and how many are checked at the start.
 */
#include "document/payload_v2_load.h"

#include <utility>
#include <vector>

#include "document/block_cache.h"
#include "document/payload.h"
#include "document/payload_v2.h"
#include "document/payload_v2_header.h"
#include "document/payload_v2_layout.h"
#include "document/version2_tables.h"

namespace selfdoc {

namespace {

using std::to_string;

struct TrailerV2 {
  std::uint32_t headerSize = 0;
  std::uint64_t blocksSize = 0;
  std::uint32_t reserved = 0;
  std::uint32_t checksum = 0;
};

// The trailer must hold its full 32 bytes, as the fields are taken at fixed offsets without a
// length check. Magic and version are not looked at here.
TrailerV2 ReadTrailer(std::span<const std::uint8_t> trailer) {
  TrailerV2 t;
  t.headerSize = v2::GetU32(trailer.data() + v2::kTrailerHeaderSize);
  t.blocksSize = v2::GetU64(trailer.data() + v2::kTrailerBlocksSize);
  t.reserved = v2::GetU32(trailer.data() + v2::kTrailerReserved);
  t.checksum = v2::GetU32(trailer.data() + v2::kTrailerChecksum);
  return t;
}

// What is wrong with a trailer that follows `before` bytes of the file, or
// nothing.
std::string TrailerError(const TrailerV2& t, std::uint64_t before) {
  if (t.reserved != 0) {
    return "the bound document has wrong sizes: its trailer's reserved field is " + to_string(t.reserved) + ", not 0";
  }
  // Bounding the size here also bounds the buffer that FileTables allocates for it.
  if (t.headerSize < v2::kFixedHeaderSize || t.headerSize > v2::kMaxHeaderBytes) {
    return "the bound document has wrong sizes: its header part is " + to_string(t.headerSize) + " bytes, not " +
           to_string(v2::kFixedHeaderSize) + ".." + to_string(v2::kMaxHeaderBytes);
  }
  // The first test keeps before - t.headerSize from wrapping in the second. With 1000 bytes before
  // the trailer and a header part of 200, the blocks may take up to 800; fewer is fine, as other
  // bytes may come first.
  if (t.headerSize > before || t.blocksSize > before - t.headerSize) {
    return "the bound document is truncated: its trailer names " + to_string(t.blocksSize + t.headerSize) +
           " bytes, only " + to_string(before) + " precede it";
  }
  return {};
}

// damaged is true where the document's own bytes are wrong and false where the file could not be
// read.
LoadResult Refuse(std::string error, bool damaged) {
  LoadResult result;
  result.error = std::move(error);
  result.damaged = damaged;
  return result;
}

// The tables of a header part read into header, or the refusal.
LoadResult Tables(std::vector<std::uint8_t> header, const TrailerV2& t, std::shared_ptr<Version2Tables>& tables) {
  const std::uint32_t crc = Crc32(header);
  if (crc != t.checksum) {
    return Refuse("the bound document is damaged: checksum mismatch (stored " + to_string(t.checksum) +
                      ", computed " + to_string(crc) + ")",
                  true);
  }
  // Set only once the checksum matches, so tables stays null after a mismatch.
  tables = std::make_shared<Version2Tables>();
  if (std::string error = ReadHeaderPart(std::move(header), t.blocksSize, *tables); !error.empty()) {
    return Refuse("the bound document is invalid: " + error, true);
  }
  return {};
}

// The document of tables whose blocks are first..last-1 checked.
LoadResult Loaded(std::shared_ptr<Version2Tables> tables, const TrailerV2& t, std::size_t checkedBlocks) {
  {
    // The cache serves this check alone and reads through tables->source, which must be set by
    // now. The braces end it before tables is moved into the document.
    BlockCache cache(tables);
    // A document without lines has no blocks, so the second condition matters even when
    // checkedBlocks is 1.
    for (std::size_t i = 0; i < checkedBlocks && i < tables->blocks.size(); ++i) {
      if (std::string error = cache.CheckBlock(i); !error.empty()) {
        return Refuse("the bound document is invalid: " + error, true);
      }
    }
  }
  LoadResult result;
  result.document = Document::OfVersion2(std::move(tables));
  result.document->setPayloadChecksum(t.checksum);
  return result;
}

// Puts the path before an error and leaves a success as it is. Read failures name the path
// themselves and do not pass through here.
LoadResult Named(LoadResult result, const std::string& path) {
  if (!result.error.empty()) result.error = path + ": " + result.error;
  return result;
}

// Reads the header part of file through ReadAt; the trailer read and checked.
LoadResult FileTables(RandomAccessFile& file, const TrailerV2& t, std::uint64_t before,
                      std::shared_ptr<Version2Tables>& tables, const std::string& path) {
  std::vector<std::uint8_t> header(t.headerSize);
  if (!file.ReadAt(header, before - t.headerSize)) return Refuse("cannot read " + path, false);
  return Named(Tables(std::move(header), t, tables), path);
}

}  // namespace

// Checks every block before it returns. fileBytes must be at least kTrailerSize long, or the
// subtraction wraps.
LoadResult LoadPayloadV2(std::span<const std::uint8_t> fileBytes) {
  const std::uint64_t before = fileBytes.size() - kTrailerSize;
  const TrailerV2 t = ReadTrailer(fileBytes.subspan(before));
  if (std::string error = TrailerError(t, before); !error.empty()) return Refuse(std::move(error), true);
  // With 1000 bytes before the trailer, a header part of 200 starts at 800 and blocks of 300 at
  // 500.
  const std::span<const std::uint8_t> header = fileBytes.subspan(before - t.headerSize, t.headerSize);
  std::shared_ptr<Version2Tables> tables;
  if (LoadResult refused = Tables({header.begin(), header.end()}, t, tables); !tables || !refused.error.empty()) {
    return refused;
  }
  const auto blocks = fileBytes.subspan(before - t.headerSize - t.blocksSize, static_cast<std::size_t>(t.blocksSize));
  tables->source = MemoryBlockSource({blocks.begin(), blocks.end()});
  // Read before the call, because the move in the argument list could empty tables before another
  // argument used it.
  const std::size_t blockCount = tables->blocks.size();
  return Loaded(std::move(tables), t, blockCount);
}

// Hands the shared file to the block source, so the blocks can be read on demand. Only the first
// block is checked here, which keeps the start short.
LoadResult LoadPayloadV2From(std::shared_ptr<RandomAccessFile> file, std::span<const std::uint8_t> trailer,
                             const std::string& path) {
  const std::uint64_t before = file->Size() - kTrailerSize;
  const TrailerV2 t = ReadTrailer(trailer);
  if (std::string error = TrailerError(t, before); !error.empty()) return Refuse(path + ": " + error, true);
  std::shared_ptr<Version2Tables> tables;
  if (LoadResult refused = FileTables(*file, t, before, tables, path); !tables || !refused.error.empty()) {
    return refused;
  }
  tables->source = FileBlockSource(std::move(file), before - t.headerSize - t.blocksSize, t.blocksSize);
  return Named(Loaded(std::move(tables), t, 1), path);
}

// Reads all the blocks into memory at once, so the document does not need the file afterwards. As
// in LoadPayloadV2From, only the first block is checked.
LoadResult LoadPayloadV2Copied(RandomAccessFile& file, std::span<const std::uint8_t> trailer, const std::string& path) {
  const std::uint64_t before = file.Size() - kTrailerSize;
  const TrailerV2 t = ReadTrailer(trailer);
  if (std::string error = TrailerError(t, before); !error.empty()) return Refuse(path + ": " + error, true);
  std::shared_ptr<Version2Tables> tables;
  if (LoadResult refused = FileTables(file, t, before, tables, path); !tables || !refused.error.empty()) {
    return refused;
  }
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(t.blocksSize));
  if (!file.ReadAt(blocks, before - t.headerSize - t.blocksSize)) return Refuse("cannot read " + path, false);
  tables->source = MemoryBlockSource(std::move(blocks));
  return Named(Loaded(std::move(tables), t, 1), path);
}

}  // namespace selfdoc
