// The host's file as a version-2 document reads it: mapped, read at an
// offset where it is not, and kept open for as long as the document reads
// its blocks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/payload.h"
#include "platform/host/posix_random_access_file.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

// Copies line n byte by byte from its start up to the '\r' that ends it. Nothing else bounds the
// loop, so n must name a line that is there; numbers start at 1.
std::string Text(const Document& d, int n) {
  const StoredLine line = d.Line(n);
  std::string s;
  for (std::size_t p = line.start; line.bytes.ByteAt(p) != '\r'; ++p) s.push_back(static_cast<char>(line.bytes.ByteAt(p)));
  return s;
}

TEST(PosixRandomAccessFileMap, GivesTheFilesBytesAndStaysReadableAfterARelease) {
  const testing::TempDir dir;
  // The size, 12305 bytes, is no multiple of 4096, so the map has to end partway through a block
  // of that size.
  std::string bytes(3 * 4096 + 17, 'x');
  // 26 does not divide 4096, so each stretch of 4096 bytes starts on another letter: offset 0
  // holds 'a', offset 4096 holds 'o' (4096 % 26 is 14). Bytes mapped from the wrong place would
  // show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  testing::WriteBytes(dir / "file", bytes);
  std::string error;
  const auto file = OpenRandomAccessFile(dir / "file", error);
  ASSERT_TRUE(file) << error;
  const std::span<const std::uint8_t> map = file->Map();
  ASSERT_EQ(map.size(), bytes.size());
  EXPECT_EQ(std::string(map.begin(), map.end()), bytes);
  EXPECT_EQ(file->Map().data(), map.data()) << "mapped once";
  // The range 100..5099 neither starts nor ends on a multiple of 4096.
  file->ReleaseMapped(100, 5000);
  file->ReleaseMapped(0, bytes.size());
  file->ReleaseMapped(bytes.size() - 1, 2) ;  // past the end: nothing
  // This reads through the span taken before the releases, so a release may drop memory but must
  // leave the addresses valid.
  EXPECT_EQ(std::string(map.begin(), map.end()), bytes) << "released pages come back from the file";
}

TEST(PosixRandomAccessFileMap, AnEmptyFileHasNoMap) {
  const testing::TempDir dir;
  testing::WriteBytes(dir / "empty", "");
  std::string error;
  const auto file = OpenRandomAccessFile(dir / "empty", error);
  ASSERT_TRUE(file) << error;
  // mmap refuses a length of zero, so an empty file must still open and answer with an empty span.
  EXPECT_TRUE(file->Map().empty());
}

// A file without a map, as on a host that maps none: the blocks are read at
// their offsets.
class UnmappedFile final : public RandomAccessFile {
 public:
  // Takes over the real file and forwards size and reads only. Map is left to the base class,
  // which is what makes the loader fall back to ReadAt.
  explicit UnmappedFile(std::unique_ptr<RandomAccessFile> file) : file_(std::move(file)) {}
  std::uint64_t Size() const override { return file_->Size(); }
  bool ReadAt(std::span<std::uint8_t> bytes, std::uint64_t offset) override {
    ++reads;
    return file_->ReadAt(bytes, offset);
  }
  // Counts calls, not bytes, and counts a failed read too.
  int reads = 0;

 private:
  std::unique_ptr<RandomAccessFile> file_;
};

TEST(PayloadV2FromAFile, ReadsBlocksAtTheirOffsetsWhereTheFileHasNoMap) {
  const testing::TempDir dir;
  DocumentContent c;
  fixtures::AddLines(c, 5000);
  fixtures::BuildVersion2File(c, dir / "doc", OpenRandomAccessFile);
  std::string error;
  // The test keeps its own share of the file, so it can still look at the counter once the loader
  // holds the file.
  auto file = std::make_shared<UnmappedFile>(OpenRandomAccessFile(dir / "doc", error));
  const LoadResult loaded = LoadPayloadFrom(std::shared_ptr<RandomAccessFile>(file), dir / "doc");
  ASSERT_TRUE(loaded.document) << loaded.error;
  const int atLoad = file->reads;
  EXPECT_EQ(atLoad, 3) << "the trailer, the header part and the first block";
  EXPECT_EQ(Text(*loaded.document, 4999), "Line 4999");
  EXPECT_EQ(Text(*loaded.document, 1), "Line 1");
  EXPECT_EQ(file->reads, atLoad + 2) << "the last block read, then the first again (the cache holds the last)";
}

TEST(PayloadV2FromAFile, KeepsTheFileOpenWhileItReads) {
  const testing::TempDir dir;
  DocumentContent c;
  fixtures::AddLines(c, 3000);
  Document d = fixtures::BuildVersion2File(c, dir / "doc", OpenRandomAccessFile);
  // On POSIX this removes only the name; the bytes stay reachable through a file that is still
  // open. Both documents below must therefore read without opening the path again.
  std::filesystem::remove(dir / "doc");
  const Document copy = d;
  EXPECT_EQ(Text(d, 2500), "Line 2500");
  EXPECT_EQ(Text(copy, 1500), "Line 1500");
}

TEST(PayloadV2FromAFile, ACallersFileIsReadIntoMemory) {
  const testing::TempDir dir;
  DocumentContent c;
  fixtures::AddLines(c, 3000);
  fixtures::BuildVersion2File(c, dir / "doc", OpenRandomAccessFile);
  // Declared outside the inner scope so that the result outlives the file it was loaded from.
  std::optional<LoadResult> loaded;
  {
    std::string error;
    const auto file = OpenRandomAccessFile(dir / "doc", error);
    // A plain reference gives the loader no share in the file's lifetime, unlike the shared
    // pointer used above, so the document may not go back to it later.
    loaded = LoadPayloadFrom(*file, dir / "doc");
  }
  ASSERT_TRUE(loaded->document) << loaded->error;
  EXPECT_EQ(Text(*loaded->document, 2999), "Line 2999") << "read after the caller closed its file";
}

}  // namespace
}  // namespace selfdoc
