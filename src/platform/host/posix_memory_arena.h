#pragma once
// The arena on the host: one private anonymous mapping reserved at start.
// Giving it back replaces its pages by an inaccessible mapping (their memory
// returns to the system, and any use of them faults); taking it back maps
// fresh pages at the same address.

#include <cstddef>
#include <cstdint>

#include "platform/memory_arena.h"

namespace selfdoc {

class PosixMemoryArena final : public MemoryArena {
 public:
  // Room for the document blocks and more.
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

  // Throws std::runtime_error when the region cannot be reserved.
  explicit PosixMemoryArena(std::size_t capacity = kDefaultCapacity);
  ~PosixMemoryArena() override;
  PosixMemoryArena(const PosixMemoryArena&) = delete;
  PosixMemoryArena& operator=(const PosixMemoryArena&) = delete;

  std::uint8_t* Start() override { return start_; }
  std::size_t Capacity() const override { return capacity_; }
  bool GiveBack() override;
  bool TakeBack() override;

 private:
  std::uint8_t* start_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace selfdoc
