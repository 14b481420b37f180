/*
 * Keeps the pages in an unnamed section and shows one at a time through a private frame. Show
 * drives the work: it has PageFrame allocate the frame on first use, then calls Transfer to save
 * the old page and again to load the new one. Transfer maps the section just for the length of one
 * copy.
 */
#include "platform/windows/win32_expanded_memory.h"

#include <cstring>

namespace selfdoc {

Win32ExpandedMemory::~Win32ExpandedMemory() {
  if (section_ != nullptr) CloseHandle(section_);
  if (frame_ != nullptr) VirtualFree(frame_, 0, MEM_RELEASE);
}

bool Win32ExpandedMemory::Reserve(std::size_t pages) {
  const std::uint64_t bytes = std::uint64_t{pages} * kPageSize;
  section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                static_cast<DWORD>(bytes), nullptr);
  return section_ != nullptr;
}

void Win32ExpandedMemory::Release() {
  CloseHandle(section_);
  section_ = nullptr;
}

std::uint8_t* Win32ExpandedMemory::PageFrame() {
  if (frame_ == nullptr) frame_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, kPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  return frame_;
}

bool Win32ExpandedMemory::Transfer(std::size_t page, bool toSection) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uint64_t offset = std::uint64_t{page} * kPageSize;
  // A view must start on the allocation granularity: with 65,536, page 5 at offset 81,920 gives
  // start 65,536 and within 16,384.
  const std::uint64_t start = offset / system.dwAllocationGranularity * system.dwAllocationGranularity;
  const std::size_t within = static_cast<std::size_t>(offset - start);
  void* view = MapViewOfFile(section_, FILE_MAP_READ | FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                             static_cast<DWORD>(start), within + kPageSize);
  if (view == nullptr) return false;
  std::uint8_t* bytes = static_cast<std::uint8_t*>(view) + within;
  if (toSection) {
    std::memcpy(bytes, frame_, kPageSize);
  } else {
    std::memcpy(frame_, bytes, kPageSize);
  }
  UnmapViewOfFile(view);
  return true;
}

bool Win32ExpandedMemory::Show(std::size_t page, std::size_t shown) {
  if (PageFrame() == nullptr) return false;
  // Saving comes first, and a failure stops here, or loading would overwrite the only copy of the
  // frame's changes.
  if (shown != kNoPage && !Transfer(shown, true)) return false;
  return page == kNoPage || Transfer(page, false);
}

}  // namespace selfdoc
