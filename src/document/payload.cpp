#include "document/payload.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "document/image_layout.h"

namespace selfdoc {

namespace {

struct Trailer {
  std::uint32_t version = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t dictionarySize = 0;
  std::uint32_t volume1Size = 0;
  std::uint32_t volume2Size = 0;
  std::uint32_t checksum = 0;

  std::uint64_t PayloadSize() const {
    return std::uint64_t{imageSize} + dictionarySize + volume1Size + volume2Size;
  }
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

bool HasMagic(const std::uint8_t* trailer) { return std::memcmp(trailer, kPayloadMagic, 8) == 0; }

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

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const uInt chunk = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    crc = crc32(crc, p, chunk);
    p += chunk;
    left -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

std::vector<std::uint8_t> EncodePayload(const DocumentBlocks& blocks) {
  const std::size_t n1 = std::min(blocks.volume1Used, blocks.volume1.size());
  const std::size_t n2 = std::min(blocks.volume2Used, blocks.volume2.size());
  std::vector<std::uint8_t> out;
  out.reserve(blocks.image.size() + blocks.dictionary.size() + n1 + n2 + kTrailerSize);
  out.insert(out.end(), blocks.image.begin(), blocks.image.end());
  out.insert(out.end(), blocks.dictionary.begin(), blocks.dictionary.end());
  out.insert(out.end(), blocks.volume1.begin(), blocks.volume1.begin() + static_cast<std::ptrdiff_t>(n1));
  out.insert(out.end(), blocks.volume2.begin(), blocks.volume2.begin() + static_cast<std::ptrdiff_t>(n2));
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
  using std::to_string;
  if (fileBytes.size() < kTrailerSize) return Refuse(std::string(kNoPayloadError));
  const std::uint8_t* trailerBytes = fileBytes.data() + fileBytes.size() - kTrailerSize;
  if (!HasMagic(trailerBytes)) return Refuse(std::string(kNoPayloadError));
  const Trailer trailer = ReadTrailer(trailerBytes);
  if (trailer.version != kPayloadVersion) {
    return Refuse("the bound document has format version " + to_string(trailer.version) +
                  "; this viewer reads version " + to_string(kPayloadVersion));
  }
  if (std::string error = SizeError(trailer); !error.empty()) return Refuse(std::move(error));
  const std::uint64_t payloadSize = trailer.PayloadSize();
  if (payloadSize > fileBytes.size() - kTrailerSize) {
    return Refuse("the bound document is truncated: its trailer names " + to_string(payloadSize) +
                  " bytes, only " + to_string(fileBytes.size() - kTrailerSize) + " precede it");
  }
  const std::span<const std::uint8_t> payload =
      fileBytes.subspan(fileBytes.size() - kTrailerSize - payloadSize, payloadSize);
  const std::uint32_t checksum = Crc32(payload);
  if (checksum != trailer.checksum) {
    return Refuse("the bound document is damaged: checksum mismatch (stored " + to_string(trailer.checksum) +
                  ", computed " + to_string(checksum) + ")");
  }

  DocumentBlocks blocks;
  const std::uint8_t* p = payload.data();
  std::copy_n(p, layout::kImageSize, blocks.image.begin());
  p += layout::kImageSize;
  std::copy_n(p, layout::kDictionarySize, blocks.dictionary.begin());
  p += layout::kDictionarySize;
  // In memory each volume is full size; the bytes past its used ones are filler.
  std::fill(blocks.volume1.begin(), blocks.volume1.end(), layout::kFiller);
  std::fill(blocks.volume2.begin(), blocks.volume2.end(), layout::kFiller);
  std::copy_n(p, trailer.volume1Size, blocks.volume1.begin());
  p += trailer.volume1Size;
  std::copy_n(p, trailer.volume2Size, blocks.volume2.begin());
  blocks.volume1Used = trailer.volume1Size;
  blocks.volume2Used = trailer.volume2Size;

  LoadResult result = Document::Load(std::move(blocks));
  if (!result.document) result.error = "the bound document is invalid: " + result.error;
  return result;
}

LoadResult LoadPayloadFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Refuse("cannot read " + path + ": " + std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  if (end < 0) return Refuse("cannot read " + path);
  const std::uint64_t fileSize = static_cast<std::uint64_t>(end);

  // Read the trailer first, then only the tail that the payload takes.
  std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, kTrailerSize);
  if (fileSize >= kTrailerSize) {
    std::uint8_t trailerBytes[kTrailerSize];
    file.seekg(end - static_cast<std::streamoff>(kTrailerSize));
    if (!file.read(reinterpret_cast<char*>(trailerBytes), kTrailerSize)) return Refuse("cannot read " + path);
    if (HasMagic(trailerBytes)) {
      // A trailer with absurd sizes is refused by LoadPayload; never read more
      // than the largest payload.
      constexpr std::uint64_t kLargestPayload =
          layout::kImageSize + layout::kDictionarySize + 2 * layout::kVolumeSize;
      const std::uint64_t payloadSize = std::min(ReadTrailer(trailerBytes).PayloadSize(), kLargestPayload);
      tailSize = std::min<std::uint64_t>(fileSize, kTrailerSize + payloadSize);
    }
  }
  std::vector<std::uint8_t> tail(tailSize);
  file.seekg(end - static_cast<std::streamoff>(tailSize));
  if (!file.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tailSize))) {
    return Refuse("cannot read " + path);
  }
  LoadResult result = LoadPayload(tail);
  if (!result.document && result.error != kNoPayloadError) result.error = path + ": " + result.error;
  return result;
}

}  // namespace selfdoc
