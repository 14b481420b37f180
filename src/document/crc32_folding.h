#pragma once
// The CRC-32 of zlib (and of the payload's checksum), its bulk worked out 64
// bytes a step with the processor's carry-less multiply where an x86-64
// processor has one (PCLMULQDQ), zlib's own code for the rest and elsewhere:
// the same value either way, at a tenth of the instructions on a payload.

#include <cstddef>
#include <cstdint>

namespace selfdoc {

// The CRC-32 of the size bytes at data following bytes whose CRC-32 is crc
// (0 for none), as zlib's crc32() gives it.
std::uint32_t ContinueCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

// The same, by zlib's code alone (for the tests' comparison).
std::uint32_t ContinueCrc32Portably(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace selfdoc
