// The payload's CRC-32 with the carry-less multiply's folding: zlib's value
// for every length around the folding's steps, at every alignment, and
// continued from any running value.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "document/crc32_folding.h"

namespace selfdoc {
namespace {

// The generator's sequence for a given seed is fixed by the C++ standard, so a failing length or
// offset fails again on the next run.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(Crc32Folding, GivesZlibsValueForEveryLengthAndAlignment) {
  const std::vector<std::uint8_t> bytes = RandomBytes(4096 + 64, 1);
  // Sixteen successive offsets meet every alignment modulo 16, wherever the vector's storage
  // begins. The furthest byte read in these loops is at 615, well inside the buffer.
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t size = 0; size <= 600; ++size) {
      ASSERT_EQ(ContinueCrc32(0, bytes.data() + offset, size), ContinueCrc32Portably(0, bytes.data() + offset, size))
          << "offset " << offset << ", size " << size;
    }
  }
  EXPECT_EQ(ContinueCrc32(0, bytes.data(), 4096), ContinueCrc32Portably(0, bytes.data(), 4096));
}

TEST(Crc32Folding, ContinuesFromARunningValue) {
  const std::vector<std::uint8_t> bytes = RandomBytes(100000, 2);
  const std::uint32_t whole = ContinueCrc32Portably(0, bytes.data(), bytes.size());
  // The cuts lie on and beside 64 bytes, and the outermost ones leave a single byte to the first
  // or the second call. The expected value comes from the portable function, so both calls are
  // held to it.
  for (const std::size_t cut : {1u, 63u, 64u, 65u, 1000u, 65536u, 99999u}) {
    const std::uint32_t first = ContinueCrc32(0, bytes.data(), cut);
    EXPECT_EQ(ContinueCrc32(first, bytes.data() + cut, bytes.size() - cut), whole) << "cut at " << cut;
  }
}

TEST(Crc32Folding, KnownValues) {
  // An array of characters, not a string literal, so sizeof gives nine bytes with no terminator.
  const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(ContinueCrc32(0, digits, sizeof digits), 0xCBF43926u);  // the CRC-32 check value
  // Zero bytes still change a CRC-32, because its register starts inverted.
  const std::vector<std::uint8_t> zeros(1024, 0);
  EXPECT_EQ(ContinueCrc32(0, zeros.data(), zeros.size()), ContinueCrc32Portably(0, zeros.data(), zeros.size()));
  const std::vector<std::uint8_t> ones(1024, 0xFF);
  EXPECT_EQ(ContinueCrc32(0, ones.data(), ones.size()), ContinueCrc32Portably(0, ones.data(), ones.size()));
}

}  // namespace
}  // namespace selfdoc
