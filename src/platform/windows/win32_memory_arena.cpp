/*
 * Holds one region for its whole life; GiveBack and TakeBack switch its pages off and on at a
 * fixed address.
 */
#include "platform/windows/win32_memory_arena.h"

#include <windows.h>

#include <stdexcept>

namespace selfdoc {

Win32MemoryArena::Win32MemoryArena(std::size_t capacity) : capacity_(capacity) {
  void* start = VirtualAlloc(nullptr, capacity_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (start == nullptr) throw std::runtime_error("cannot reserve the memory arena");
  start_ = static_cast<std::uint8_t*>(start);
}

Win32MemoryArena::~Win32MemoryArena() { VirtualFree(start_, 0, MEM_RELEASE); }

// The contents are lost: the pages read as zero after TakeBack, and touching them before it
// faults.
bool Win32MemoryArena::GiveBack() { return VirtualFree(start_, capacity_, MEM_DECOMMIT) != 0; }

bool Win32MemoryArena::TakeBack() { return VirtualAlloc(start_, capacity_, MEM_COMMIT, PAGE_READWRITE) == start_; }

}  // namespace selfdoc
