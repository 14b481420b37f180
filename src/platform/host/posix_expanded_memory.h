#pragma once
// Expanded memory on the host: an anonymous memory file (memfd) holds the
// pages, outside the viewer's address space but for the one 16,384-byte page
// frame, which shows one page of the file at a time. The store holds up to
// capacity pages; a larger allocation is refused. One allocation at a time.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/expanded_memory.h"

namespace selfdoc {

class PosixExpandedMemory final : public ExpandedMemory {
 public:
  // 4 MB of pages unless told otherwise.
  static constexpr std::size_t kDefaultCapacityPages = 256;

  explicit PosixExpandedMemory(std::size_t capacityPages = kDefaultCapacityPages) : capacityPages_(capacityPages) {}
  ~PosixExpandedMemory() override;
  PosixExpandedMemory(const PosixExpandedMemory&) = delete;
  PosixExpandedMemory& operator=(const PosixExpandedMemory&) = delete;

  bool DriverPresent() override;
  std::optional<std::uint16_t> AllocatePages(std::size_t pages) override;
  void FreePages(std::uint16_t handle) override;
  std::uint8_t* PageFrame() override;
  bool MapPage(std::uint16_t handle, std::size_t page) override;
  bool SavePageMap(std::uint16_t handle) override;
  bool RestorePageMap(std::uint16_t handle) override;

 private:
  static constexpr std::uint16_t kHandle = 1;
  // The frame shows no page of the file: anonymous memory of its own.
  static constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);
  bool ShowPage(std::size_t page);

  std::size_t capacityPages_;
  int fd_ = -1;
  std::uint8_t* frame_ = nullptr;
  std::size_t pages_ = 0;  // of the allocation held; 0 when none is
  std::size_t shown_ = kNoPage;
  std::size_t saved_ = kNoPage;
};

}  // namespace selfdoc
