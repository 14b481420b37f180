#pragma once
// The arena on Windows: one reserved and committed region; giving it back
// decommits its pages (their memory returns to the system, the addresses
// stay reserved), taking it back commits them again at the same address.

#include <cstddef>
#include <cstdint>

#include "platform/memory_arena.h"

namespace selfdoc {

class Win32MemoryArena final : public MemoryArena {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

  explicit Win32MemoryArena(std::size_t capacity = kDefaultCapacity);
  ~Win32MemoryArena() override;
  Win32MemoryArena(const Win32MemoryArena&) = delete;
  Win32MemoryArena& operator=(const Win32MemoryArena&) = delete;

  std::uint8_t* Start() override { return start_; }
  std::size_t Capacity() const override { return capacity_; }
  bool GiveBack() override;
  bool TakeBack() override;

 private:
  std::size_t capacity_;
  std::uint8_t* start_ = nullptr;
};

}  // namespace selfdoc
