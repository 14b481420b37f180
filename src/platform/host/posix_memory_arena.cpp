/*
 * Reserves one page-rounded anonymous region, then switches it between usable and inaccessible by
 * mapping over the same range, so start_ never changes after construction.
 */
#include "platform/host/posix_memory_arena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace selfdoc {

namespace {

std::size_t WholePages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up: with 4096-byte pages, 5000 gives 9095 / 4096 * 4096 = 8192, while 0 stays 0.
  return (bytes + page - 1) / page * page;
}

void* MapAt(void* at, std::size_t bytes, int protection) {
  // MAP_FIXED replaces what is mapped at the given address; without it the kernel could choose
  // another place.
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | (at != nullptr ? MAP_FIXED : 0);
  return mmap(at, bytes, protection, flags, -1, 0);
}

}  // namespace

PosixMemoryArena::PosixMemoryArena(std::size_t capacity) : capacity_(WholePages(capacity)) {
  void* start = MapAt(nullptr, capacity_, PROT_READ | PROT_WRITE);
  if (start == MAP_FAILED) throw std::runtime_error("cannot reserve the memory arena");
  start_ = static_cast<std::uint8_t*>(start);
}

PosixMemoryArena::~PosixMemoryArena() { munmap(start_, capacity_); }

bool PosixMemoryArena::GiveBack() { return MapAt(start_, capacity_, PROT_NONE) != MAP_FAILED; }

bool PosixMemoryArena::TakeBack() { return MapAt(start_, capacity_, PROT_READ | PROT_WRITE) != MAP_FAILED; }

}  // namespace selfdoc
