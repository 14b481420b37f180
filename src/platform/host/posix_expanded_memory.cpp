#include "platform/host/posix_expanded_memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace selfdoc {

PosixExpandedMemory::~PosixExpandedMemory() {
  if (frame_ != nullptr) munmap(frame_, kPageSize);
  if (fd_ >= 0) close(fd_);
}

// The memory file is made the first time it is asked for; it is there for as
// long as the store lives.
bool PosixExpandedMemory::DriverPresent() {
  if (fd_ < 0) fd_ = memfd_create("selfdoc-expanded-memory", MFD_CLOEXEC);
  return fd_ >= 0;
}

std::optional<std::uint16_t> PosixExpandedMemory::AllocatePages(std::size_t pages) {
  if (!DriverPresent() || pages_ != 0 || pages == 0 || pages > capacityPages_) return std::nullopt;
  if (ftruncate(fd_, static_cast<off_t>(pages * kPageSize)) != 0) return std::nullopt;
  pages_ = pages;
  return kHandle;
}

void PosixExpandedMemory::FreePages(std::uint16_t handle) {
  if (handle != kHandle || pages_ == 0) return;
  ShowPage(kNoPage);
  // The pages' memory goes back to the system with the file's length.
  if (ftruncate(fd_, 0) != 0) return;
  pages_ = 0;
  saved_ = kNoPage;
}

std::uint8_t* PosixExpandedMemory::PageFrame() {
  if (frame_ == nullptr) {
    void* frame = mmap(nullptr, kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (frame == MAP_FAILED) return nullptr;
    frame_ = static_cast<std::uint8_t*>(frame);
  }
  return frame_;
}

bool PosixExpandedMemory::ShowPage(std::size_t page) {
  if (frame_ == nullptr) return false;
  void* mapped = page == kNoPage
                     ? mmap(frame_, kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
                     : mmap(frame_, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_,
                            static_cast<off_t>(page * kPageSize));
  if (mapped == MAP_FAILED) return false;
  shown_ = page;
  return true;
}

bool PosixExpandedMemory::MapPage(std::uint16_t handle, std::size_t page) {
  if (handle != kHandle || page >= pages_) return false;
  return ShowPage(page);
}

bool PosixExpandedMemory::SavePageMap(std::uint16_t handle) {
  if (handle != kHandle || pages_ == 0) return false;
  saved_ = shown_;
  return true;
}

bool PosixExpandedMemory::RestorePageMap(std::uint16_t handle) {
  if (handle != kHandle || pages_ == 0) return false;
  return saved_ == shown_ || ShowPage(saved_);
}

}  // namespace selfdoc
