#include "platform/windows/win32_expanded_memory.h"

#include <cstring>

namespace selfdoc {

Win32ExpandedMemory::~Win32ExpandedMemory() {
  if (section_ != nullptr) CloseHandle(section_);
  if (frame_ != nullptr) VirtualFree(frame_, 0, MEM_RELEASE);
}

std::optional<std::uint16_t> Win32ExpandedMemory::AllocatePages(std::size_t pages) {
  if (pages_ != 0 || pages == 0 || pages > capacityPages_) return std::nullopt;
  const std::uint64_t bytes = std::uint64_t{pages} * kPageSize;
  section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(bytes >> 32),
                                static_cast<DWORD>(bytes), nullptr);
  if (section_ == nullptr) return std::nullopt;
  pages_ = pages;
  shown_ = kNoPage;
  saved_ = kNoPage;
  return kHandle;
}

void Win32ExpandedMemory::FreePages(std::uint16_t handle) {
  if (handle != kHandle || pages_ == 0) return;
  CloseHandle(section_);
  section_ = nullptr;
  pages_ = 0;
  shown_ = kNoPage;
  saved_ = kNoPage;
}

std::uint8_t* Win32ExpandedMemory::PageFrame() {
  if (frame_ == nullptr) frame_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, kPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  return frame_;
}

bool Win32ExpandedMemory::Transfer(std::size_t page, bool toSection) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uint64_t offset = std::uint64_t{page} * kPageSize;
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

bool Win32ExpandedMemory::ShowPage(std::size_t page) {
  if (PageFrame() == nullptr) return false;
  if (page == shown_) return true;
  if (shown_ != kNoPage && !Transfer(shown_, true)) return false;
  if (!Transfer(page, false)) return false;
  shown_ = page;
  return true;
}

bool Win32ExpandedMemory::MapPage(std::uint16_t handle, std::size_t page) {
  if (handle != kHandle || page >= pages_) return false;
  return ShowPage(page);
}

bool Win32ExpandedMemory::SavePageMap(std::uint16_t handle) {
  if (handle != kHandle || pages_ == 0) return false;
  saved_ = shown_;
  return true;
}

bool Win32ExpandedMemory::RestorePageMap(std::uint16_t handle) {
  if (handle != kHandle || pages_ == 0) return false;
  return saved_ == kNoPage || ShowPage(saved_);
}

}  // namespace selfdoc
