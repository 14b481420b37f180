#pragma once
// Expanded memory on the host: an anonymous memory file (memfd) holds the
// pages, outside the viewer's address space but for the one 16,384-byte page
// frame, which shows one page of the file at a time. The store holds up to
// capacity pages; a larger allocation is refused. One allocation at a time.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/paged_expanded_memory.h"

namespace selfdoc {

class PosixExpandedMemory final : public PagedExpandedMemory {
 public:
  // 4 MB of pages unless told otherwise.
  static constexpr std::size_t kDefaultCapacityPages = 256;

  explicit PosixExpandedMemory(std::size_t capacityPages = kDefaultCapacityPages) : PagedExpandedMemory(capacityPages) {}
  ~PosixExpandedMemory() override;
  PosixExpandedMemory(const PosixExpandedMemory&) = delete;
  PosixExpandedMemory& operator=(const PosixExpandedMemory&) = delete;

  bool DriverPresent() override;
  std::uint8_t* PageFrame() override;

 private:
  bool Reserve(std::size_t pages) override;
  void Release() override;
  // No page: anonymous memory of the frame's own.
  bool Show(std::size_t page, std::size_t shown) override;

  int fd_ = -1;
  std::uint8_t* frame_ = nullptr;
};

}  // namespace selfdoc
