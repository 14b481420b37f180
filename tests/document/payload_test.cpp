// The bound payload: the byte layout of its trailer, a round trip through
// encode and load, and each way a payload can be missing or damaged.

#include "document/payload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "document/image_layout.h"
#include "document/line_decoder.h"
#include "platform/host/posix_random_access_file.h"
#include "support/image_builder.h"
#include "support/scripted_programs.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

FixtureDocument TwoVolumeDocument() {
  FixtureDocument doc;
  doc.title = "Payload";
  doc.packed = true;
  doc.dictionary = {{130, "the "}};
  doc.AddSection("One", {"first " + fixtures::Code(130) + "line", "second"});
  doc.AddSection("Two", {"third", "fourth"});
  doc.volumeBreakAfter = 3;
  return doc;
}

// Reads four bytes, lowest first: 60 90 00 00 in hex gives 0x9060, which is 36960. Each byte is
// widened before its shift, because a plain byte would become a signed int and a shift by 24 could
// reach its sign bit. The caller must make sure that four bytes are there.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t offset) {
  return std::uint32_t{b[offset]} | std::uint32_t{b[offset + 1]} << 8 | std::uint32_t{b[offset + 2]} << 16 |
         std::uint32_t{b[offset + 3]} << 24;
}

// The inverse of U32: the lowest byte goes to the lowest offset. It overwrites in place and never
// grows the vector.
void PutU32(std::vector<std::uint8_t>& b, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rewrites the checksum so that a change to the trailer or the blocks is seen
// by the check after the checksum.
void Reseal(std::vector<std::uint8_t>& payload) {
  const std::size_t trailer = payload.size() - kTrailerSize;
  // The sum starts at the vector's first byte, so this works on a bare payload only. With an
  // executable in front, those bytes would be summed as well; a test that needs both reseals first
  // and calls FakeExecutable afterwards.
  PutU32(payload, trailer + 28, Crc32(std::span(payload.data(), trailer)));
}

// Puts 5000 filler bytes before the payload, so payload offset k lands at file offset 5000 + k.
// The loader can find the payload only from the end of the file.
std::vector<std::uint8_t> FakeExecutable(const std::vector<std::uint8_t>& payload) {
  constexpr std::size_t kProgramSize = 5000;
  std::vector<std::uint8_t> file(kProgramSize + payload.size(), 0x7F);
  std::copy(payload.begin(), payload.end(), file.begin() + kProgramSize);
  return file;
}

TEST(Crc32, IsTheZlibChecksum) {
  const std::string check = "123456789";
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits; a different
  // polynomial, bit order or final inversion would give another number.
  EXPECT_EQ(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(EncodePayload, WritesBlocksThenTheTrailer) {
  const DocumentBlocks blocks = TwoVolumeDocument().BuildBlocks();
  const std::vector<std::uint8_t> payload = EncodePayload(blocks);
  const std::size_t n1 = blocks.volume1Used;
  const std::size_t n2 = blocks.volume2Used;
  // With an empty second volume the comparison of its bytes below would pass without comparing
  // anything.
  ASSERT_GT(n2, 0u);
  // Image and dictionary are stored whole, the volumes only as far as they are used.
  ASSERT_EQ(payload.size(), layout::kImageSize + layout::kDictionarySize + n1 + n2 + kTrailerSize);
  EXPECT_TRUE(std::equal(blocks.image.begin(), blocks.image.end(), payload.begin()));
  EXPECT_TRUE(std::equal(blocks.dictionary.begin(), blocks.dictionary.end(), payload.begin() + layout::kImageSize));
  const std::size_t v1 = layout::kImageSize + layout::kDictionarySize;
  EXPECT_TRUE(std::equal(blocks.volume1.begin(), blocks.volume1.begin() + static_cast<std::ptrdiff_t>(n1),
                         payload.begin() + static_cast<std::ptrdiff_t>(v1)));
  EXPECT_TRUE(std::equal(blocks.volume2.begin(), blocks.volume2.begin() + static_cast<std::ptrdiff_t>(n2),
                         payload.begin() + static_cast<std::ptrdiff_t>(v1 + n1)));
  // Every trailer field is found from the end of the payload, since the volumes before it vary in
  // length.
  const std::size_t t = payload.size() - kTrailerSize;
  // The magic is eight bytes with a zero at the end. The length is passed along because a string
  // built from the literal alone would stop before that zero.
  EXPECT_EQ(std::string(payload.begin() + static_cast<std::ptrdiff_t>(t),
                        payload.begin() + static_cast<std::ptrdiff_t>(t + 8)),
            std::string("SELFDOC\0", 8));
  // From here on come 32-bit fields: the format version, the sizes of the four blocks in the order
  // they are stored, and the checksum.
  EXPECT_EQ(U32(payload, t + 8), 1u);
  EXPECT_EQ(U32(payload, t + 12), 36960u);
  EXPECT_EQ(U32(payload, t + 16), 896u);
  EXPECT_EQ(U32(payload, t + 20), n1);
  EXPECT_EQ(U32(payload, t + 24), n2);
  // The checksum covers the bytes before the trailer and not the trailer itself, so a changed
  // version or size has to be caught by checks of its own.
  EXPECT_EQ(U32(payload, t + 28), Crc32(std::span(payload.data(), t)));
}

TEST(LoadPayload, RoundTripsTheBlocksBehindAnExecutable) {
  const DocumentBlocks blocks = TwoVolumeDocument().BuildBlocks();
  const LoadResult result = LoadPayload(FakeExecutable(EncodePayload(blocks)));
  ASSERT_TRUE(result.document) << result.error;
  const DocumentBlocks& loaded = result.document->blocks();
  EXPECT_EQ(loaded.image, blocks.image);
  EXPECT_EQ(loaded.dictionary, blocks.dictionary);
  // Only the used bytes travel in the payload, so the loader must rebuild the rest of the volume
  // with the same filler that BuildBlocks put there.
  EXPECT_EQ(loaded.volume1, blocks.volume1);  // the filler past n1 included
  EXPECT_EQ(loaded.volume2, blocks.volume2);
  EXPECT_EQ(loaded.volume1Used, blocks.volume1Used);
  EXPECT_EQ(loaded.volume2Used, blocks.volume2Used);
  LineDecoder decoder(*result.document);
  EXPECT_EQ(decoder.FetchLine(1, false).str(), "first the line");
  EXPECT_EQ(decoder.FetchLine(4, false).str(), "fourth");
}

// The boundary case: the payload starts at offset 0 of the file.
TEST(LoadPayload, LoadsAPayloadWithNothingBeforeIt) {
  EXPECT_TRUE(LoadPayload(EncodePayload(TwoVolumeDocument().BuildBlocks())).document);
}

// One way to spoil a file. The expected error also sorts the case: a fault that expects
// kNoPayloadError must not be reported as damage, and each other fault must.
struct PayloadFault {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;  // on the whole file
  std::string error;                                      // a piece of the message
};

// Carries no state; it ties the list of faults to both tests below, so each fault runs through
// each of them.
class LoadPayloadRefuses : public ::testing::TestWithParam<PayloadFault> {};

TEST_P(LoadPayloadRefuses, ADamagedFile) {
  const std::vector<std::uint8_t> payload = EncodePayload(TwoVolumeDocument().BuildBlocks());
  std::vector<std::uint8_t> file = payload;
  GetParam().damage(file);
  const LoadResult result = LoadPayload(file);
  EXPECT_FALSE(result.document);
  EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
}

// A payload that is there but does not hold is told apart from a file that
// carries none, from memory and from a file alike: the reader is told of a
// damaged file, not of binding.
TEST_P(LoadPayloadRefuses, AsDamagedOnlyWhereAPayloadIsThere) {
  std::vector<std::uint8_t> file = EncodePayload(TwoVolumeDocument().BuildBlocks());
  GetParam().damage(file);
  // This compares with the whole message, so a case that expects no payload must give
  // kNoPayloadError in full and not a piece of it.
  const bool unbound = GetParam().error == kNoPayloadError;
  EXPECT_EQ(LoadPayload(file).damaged, !unbound);
  const testing::TempDir dir;
  const std::string path = dir.path() + "/document";
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before the load opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  const LoadResult fromFile = LoadPayloadFromFile(path, OpenRandomAccessFile);
  EXPECT_FALSE(fromFile.document);
  EXPECT_EQ(fromFile.damaged, !unbound) << fromFile.error;
}

// Needs at least kTrailerSize bytes; on a shorter vector the unsigned subtraction would wrap
// around. The cases that empty or shorten the file to less than a trailer therefore do not call
// it.
std::size_t TrailerAt(const std::vector<std::uint8_t>& f) { return f.size() - kTrailerSize; }

// The cases follow the loader's decisions. Without the magic at its place from the end, nothing is
// bound; losing only the last byte is enough, as it shifts that place. Removing ten bytes from the
// front keeps the trailer, which then names more bytes than there are. The version and size cases
// are not resealed and still expect their own messages, since the checksum does not cover the
// trailer.
INSTANTIATE_TEST_SUITE_P(
    Faults, LoadPayloadRefuses,
    ::testing::Values(
        PayloadFault{"EmptyFile", [](auto& f) { f.clear(); }, std::string(kNoPayloadError)},
        PayloadFault{"ShorterThanATrailer", [](auto& f) { f.assign(31, 'S'); }, std::string(kNoPayloadError)},
        PayloadFault{"AnExecutableWithoutPayload", [](auto& f) { f.assign(100000, 0x90); },
                     std::string(kNoPayloadError)},
        PayloadFault{"WrongMagic", [](auto& f) { f[TrailerAt(f) + 6] = 'X'; }, std::string(kNoPayloadError)},
        PayloadFault{"TrailerCutOff", [](auto& f) { f.resize(f.size() - 1); }, std::string(kNoPayloadError)},
        PayloadFault{"Truncated", [](auto& f) { f.erase(f.begin(), f.begin() + 10); },
                     "truncated: its trailer names"},
        PayloadFault{"ChecksumMismatch", [](auto& f) { f[layout::kImageSize + layout::kDictionarySize] ^= 1; },
                     "checksum mismatch"},
        PayloadFault{"ChecksumItselfDamaged", [](auto& f) { f[TrailerAt(f) + 28] ^= 0x80; },
                     "checksum mismatch"},
        PayloadFault{"WrongVersion", [](auto& f) { PutU32(f, TrailerAt(f) + 8, 3); },
                     "format version 3; this viewer reads versions 1 and 2"},
        PayloadFault{"WrongImageSize", [](auto& f) { PutU32(f, TrailerAt(f) + 12, 36961); },
                     "wrong sizes: its image is 36961 bytes"},
        PayloadFault{"WrongDictionarySize", [](auto& f) { PutU32(f, TrailerAt(f) + 16, 895); },
                     "wrong sizes: its dictionary is 895 bytes"},
        PayloadFault{"VolumeTooLarge", [](auto& f) { PutU32(f, TrailerAt(f) + 20, 64513); },
                     "wrong sizes: text volumes of 64513"},
        PayloadFault{"HugeVolumeSizes",
                     [](auto& f) {
                       // Added up in 32 bits, both sizes with the 37856 bytes of image and
                       // dictionary would wrap around to 37854, which would fit the file. The
                       // sizes must be refused before such a total is relied on.
                       PutU32(f, TrailerAt(f) + 20, 0xFFFFFFFF);
                       PutU32(f, TrailerAt(f) + 24, 0xFFFFFFFF);
                     },
                     "wrong sizes"},
        PayloadFault{"InvalidDocument",
                     [](auto& f) {
                       // The record has room for 56 entries, so 60 is a value only the check of
                       // the document's content can refuse.
                       f[layout::kMenuEntryCount] = 60;
                       // Without this the load would stop at the checksum and never reach that
                       // check.
                       Reseal(f);
                     },
                     "the bound document is invalid: menuEntryCount is 60"}),
    [](const ::testing::TestParamInfo<PayloadFault>& param) { return std::string(param.param.name); });

class PayloadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests that run at the same time from writing to each
    // other's file.
    path_ = std::filesystem::temp_directory_path() /
            ("selfdoc-payload-" + std::to_string(getpid()) + "-" + test->name());
  }
  // Removing a file that was never written is no error, so tests that skip Write need no special
  // case.
  void TearDown() override { std::filesystem::remove(path_); }
  // Opening truncates, so a second call in the same test replaces the earlier content. The stream
  // closes on return, before any load.
  void Write(const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

TEST_F(PayloadFile, LoadsTheTailOfAFile) {
  Write(FakeExecutable(EncodePayload(TwoVolumeDocument().BuildBlocks())));
  const LoadResult result = LoadPayloadFromFile(path(), OpenRandomAccessFile);
  ASSERT_TRUE(result.document) << result.error;
  EXPECT_EQ(result.document->title(), "Payload");
}

// The checksum names the document from one run to the next: it comes with the
// document, through a copy and a move, and differs between documents.
TEST_F(PayloadFile, TheDocumentCarriesItsPayloadChecksum) {
  const std::vector<std::uint8_t> payload = EncodePayload(TwoVolumeDocument().BuildBlocks());
  // Taken from the encoded bytes and not from a loaded document, so the loader is not measured
  // against itself.
  const std::uint32_t stored = U32(payload, payload.size() - kTrailerSize + 28);
  Write(FakeExecutable(payload));
  LoadResult result = LoadPayloadFromFile(path(), OpenRandomAccessFile);
  ASSERT_TRUE(result.document) << result.error;
  EXPECT_EQ(result.document->payloadChecksum(), stored);
  // The same payload without the 5000 bytes in front gives the same checksum: what precedes the
  // payload has no part in it.
  EXPECT_EQ(LoadPayload(payload).document->payloadChecksum(), stored);
  const Document copy = *result.document;
  EXPECT_EQ(copy.payloadChecksum(), stored);
  Document assigned = copy;
  // Assigns over a document that already exists, so that copy assignment is exercised as well as
  // the copy constructor.
  assigned = copy;
  EXPECT_EQ(assigned.payloadChecksum(), stored);
  // The result's document is moved from here and is not read again below.
  const Document moved = std::move(*result.document);
  EXPECT_EQ(moved.payloadChecksum(), stored);

  FixtureDocument other = TwoVolumeDocument();
  other.title = "Another";
  EXPECT_NE(LoadPayload(EncodePayload(other.BuildBlocks())).document->payloadChecksum(), stored);
}

// Read straight into an arena with room, the document reads its blocks
// there and shows the same as one read into blocks of its own; a damaged
// payload is refused as well, and an arena without room changes nothing.
TEST_F(PayloadFile, ReadsTheBlocksStraightIntoAnArenaWithRoom) {
  std::vector<std::uint8_t> file = FakeExecutable(EncodePayload(TwoVolumeDocument().BuildBlocks()));
  Write(file);
  const LoadResult own = LoadPayloadFromFile(path(), OpenRandomAccessFile);
  // Declared before the document placed in it, so it is destroyed after it; the document's blocks
  // lie in this memory.
  ScriptedArena arena;
  const LoadResult placed = LoadPayloadFromFile(path(), OpenRandomAccessFile, &arena);
  ASSERT_TRUE(placed.document) << placed.error;
  EXPECT_TRUE(placed.document->placedInArena());
  EXPECT_FALSE(own.document->placedInArena());
  // Volume 1 follows the image and the dictionary directly, 36960 + 896 = 37856 bytes after the
  // arena's start.
  EXPECT_EQ(placed.document->volume(1), arena.Start() + layout::kImageSize + layout::kDictionarySize);
  EXPECT_EQ(placed.document->payloadChecksum(), own.document->payloadChecksum());
  for (int n = 1; n <= own.document->lineCount(); ++n) {
    EXPECT_EQ(LineDecoder(*placed.document).FetchLine(n, false).view(), LineDecoder(*own.document).FetchLine(n, false).view())
        << "line " << n;
  }
  EXPECT_TRUE(std::equal(own.document->volume(2), own.document->volume(2) + layout::kVolumeSize,
                         placed.document->volume(2)))
      << "the filler past the used bytes as well";

  // 1024 bytes cannot even hold the image. The load must then succeed with blocks of its own and
  // leave the arena unused.
  ScriptedArena small(1024);
  const LoadResult unplaced = LoadPayloadFromFile(path(), OpenRandomAccessFile, &small);
  ASSERT_TRUE(unplaced.document);
  EXPECT_FALSE(unplaced.document->placedInArena());
  EXPECT_EQ(small.Used(), 0u);

  // Offset 6000 lies 1000 bytes into the payload, within the image, so the checksum no longer
  // matches.
  file[6000] ^= 0xFF;
  Write(file);
  ScriptedArena another;
  EXPECT_NE(LoadPayloadFromFile(path(), OpenRandomAccessFile, &another).error.find("checksum mismatch"), std::string::npos);
  std::vector<std::uint8_t> invalid = EncodePayload(TwoVolumeDocument().BuildBlocks());
  invalid[layout::kMenuEntryCount] = 60;
  // Resealed while the payload still stands alone; the executable is put in front only when the
  // file is written.
  Reseal(invalid);
  Write(FakeExecutable(invalid));
  // Compares the whole message, so the path and the limit are checked along with the fault. The
  // arena is the one already handed to the refused load before.
  EXPECT_EQ(LoadPayloadFromFile(path(), OpenRandomAccessFile, &another).error,
            path() + ": the bound document is invalid: menuEntryCount is 60; the record has room for 56");
}

TEST_F(PayloadFile, WithoutPayloadGivesTheBindHintAsItIs) {
  Write(std::vector<std::uint8_t>(4096, 0x90));
  // The message stands without the file's path in front, unlike the messages for a damaged
  // payload.
  EXPECT_EQ(LoadPayloadFromFile(path(), OpenRandomAccessFile).error, kNoPayloadError);
  EXPECT_EQ(std::string("selfdoc-viewer: ") + std::string(kNoPayloadError),
            "selfdoc-viewer: no document is bound to this program; bind one with: selfdoc build MANUSCRIPT -o "
            "OUTPUT");
}

TEST_F(PayloadFile, ADamagedPayloadNamesTheFile) {
  std::vector<std::uint8_t> file = FakeExecutable(EncodePayload(TwoVolumeDocument().BuildBlocks()));
  file[6000] ^= 0xFF;
  Write(file);
  const LoadResult result = LoadPayloadFromFile(path(), OpenRandomAccessFile);
  EXPECT_FALSE(result.document);
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // message begins with the path.
  EXPECT_EQ(result.error.rfind(path() + ": the bound document is damaged: checksum mismatch", 0), 0u)
      << result.error;
}

TEST_F(PayloadFile, ATruncatedFileIsTruncated) {
  std::vector<std::uint8_t> payload = EncodePayload(TwoVolumeDocument().BuildBlocks());
  // The trailer at the end is whole, so the file counts as one with a payload, 100 bytes of which
  // are gone.
  payload.erase(payload.begin(), payload.begin() + 100);
  Write(payload);
  EXPECT_NE(LoadPayloadFromFile(path(), OpenRandomAccessFile).error.find("truncated"), std::string::npos);
}

TEST_F(PayloadFile, AMissingFileCannotBeRead) {
  const LoadResult result = LoadPayloadFromFile(path() + "-missing", OpenRandomAccessFile);
  EXPECT_FALSE(result.document);
  // A file that cannot be opened says nothing about its payload, so it is reported neither as
  // damaged nor with the hint to bind a document.
  EXPECT_FALSE(result.damaged);
  EXPECT_EQ(result.error.rfind("cannot read " + path() + "-missing: ", 0), 0u) << result.error;
}

}  // namespace
}  // namespace selfdoc
