#include "document/crc32_folding.h"

#include <zlib.h>

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SELFDOC_CRC32_FOLDING 1
#else
#define SELFDOC_CRC32_FOLDING 0
#endif

namespace selfdoc {
namespace {

#if SELFDOC_CRC32_FOLDING

#define SELFDOC_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

SELFDOC_FOLDING_TARGET inline __m128i Load(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// lane carried 128 bits on by the constants k, and the next 16 bytes added.
SELFDOC_FOLDING_TARGET inline __m128i Fold(__m128i lane, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x11), _mm_clmulepi64_si128(lane, k, 0x00)),
                       next);
}

// The folding of "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (Intel, 2009) for the bit-reflected CRC-32
// polynomial: four 128-bit lanes folded 64 bytes a step, then into one lane,
// then to 64 and 32 bits by Barrett reduction. size is at least 64 and a
// multiple of 16; crc is the running value, inverted as zlib keeps it inside.
SELFDOC_FOLDING_TARGET std::uint32_t FoldedCrc32(std::uint32_t crc, const std::uint8_t* data,
                                                                     std::size_t size) {
  alignas(16) static constexpr std::uint64_t kFold4[] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static constexpr std::uint64_t kFold1[] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static constexpr std::uint64_t kFold64[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static constexpr std::uint64_t kBarrett[] = {0x01db710641, 0x01f7011641};

  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  size -= 64;
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold4));
  for (; size >= 64; data += 64, size -= 64) {
    x1 = Fold(x1, k, Load(data));
    x2 = Fold(x2, k, Load(data + 16));
    x3 = Fold(x3, k, Load(data + 32));
    x4 = Fold(x4, k, Load(data + 48));
  }
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold1));
  x1 = Fold(x1, k, x2);
  x1 = Fold(x1, k, x3);
  x1 = Fold(x1, k, x4);
  for (; size >= 16; data += 16, size -= 16) x1 = Fold(x1, k, Load(data));

  // 128 bits to 64.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x2 = _mm_clmulepi64_si128(x1, k, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
  x2 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10), low32);
  x2 = _mm_clmulepi64_si128(x2, k, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

#endif

}  // namespace

std::uint32_t ContinueCrc32Portably(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  uLong value = crc;
  while (size > 0) {
    const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    value = crc32(value, data, chunk);
    data += chunk;
    size -= chunk;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t ContinueCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
#if SELFDOC_CRC32_FOLDING
  if (size >= 64 && HasCarrylessMultiply()) {
    const std::size_t bulk = size & ~static_cast<std::size_t>(15);
    crc = ~FoldedCrc32(~crc, data, bulk);
    data += bulk;
    size -= bulk;
  }
#endif
  return ContinueCrc32Portably(crc, data, size);
}

}  // namespace selfdoc
