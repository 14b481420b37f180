#pragma once
// The arena: one contiguous region that holds the viewer's large working
// memory, handed out from its start. While a program runs, the used part is
// copied out, the arena's pages are given back to the system, and afterwards
// they are mapped again at the same address and the copy brought back in.

#include <cstddef>
#include <cstdint>

namespace selfdoc {

class MemoryArena {
 public:
  static constexpr std::size_t kAlignment = 64;

  virtual ~MemoryArena() = default;

  // The first byte and the size of the whole region.
  virtual std::uint8_t* Start() = 0;
  virtual std::size_t Capacity() const = 0;
  // Gives the pages back; nothing in the arena may be used until TakeBack.
  virtual bool GiveBack() = 0;
  // Maps the pages again at the same address; their bytes are undefined.
  virtual bool TakeBack() = 0;

  // Bytes handed out so far: the used part runs from Start to Start + Used.
  std::size_t Used() const { return used_; }
  // The top of the memory in use: the address just past the used part.
  std::uintptr_t Top() { return reinterpret_cast<std::uintptr_t>(Start()) + used_; }
  // bytes from the arena, aligned to kAlignment; null when they do not fit.
  std::uint8_t* Allocate(std::size_t bytes) {
    const std::size_t start = (used_ + kAlignment - 1) / kAlignment * kAlignment;
    if (start > Capacity() || bytes > Capacity() - start) return nullptr;
    used_ = start + bytes;
    return Start() + start;
  }

 private:
  std::size_t used_ = 0;
};

}  // namespace selfdoc
