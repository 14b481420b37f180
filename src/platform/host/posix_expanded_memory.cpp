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

bool PosixExpandedMemory::Reserve(std::size_t pages) {
  return DriverPresent() && ftruncate(fd_, static_cast<off_t>(pages * kPageSize)) == 0;
}

void PosixExpandedMemory::Release() {
  Show(kNoPage, kNoPage);
  // The pages' memory goes back to the system with the file's length.
  [[maybe_unused]] const int truncated = ftruncate(fd_, 0);
}

std::uint8_t* PosixExpandedMemory::PageFrame() {
  if (frame_ == nullptr) {
    void* frame = mmap(nullptr, kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (frame == MAP_FAILED) return nullptr;
    frame_ = static_cast<std::uint8_t*>(frame);
  }
  return frame_;
}

// The frame is a shared mapping of the page: nothing to copy back.
bool PosixExpandedMemory::Show(std::size_t page, std::size_t /*shown*/) {
  if (frame_ == nullptr) return false;
  void* mapped = page == kNoPage
                     ? mmap(frame_, kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
                     : mmap(frame_, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_,
                            static_cast<off_t>(page * kPageSize));
  return mapped != MAP_FAILED;
}

}  // namespace selfdoc
