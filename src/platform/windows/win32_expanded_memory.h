#pragma once
// Expanded memory on Windows: the pages are held in a section of the paging
// file, outside the viewer's own memory; the 16,384-byte page frame is the
// viewer's, and mapping a page writes the frame back to the page it showed
// and fills it from the new one (a view of a section cannot start at every
// 16 KB on Windows, only at every 64 KB). One allocation at a time.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/expanded_memory.h"

namespace selfdoc {

class Win32ExpandedMemory final : public ExpandedMemory {
 public:
  static constexpr std::size_t kDefaultCapacityPages = 256;

  explicit Win32ExpandedMemory(std::size_t capacityPages = kDefaultCapacityPages) : capacityPages_(capacityPages) {}
  ~Win32ExpandedMemory() override;
  Win32ExpandedMemory(const Win32ExpandedMemory&) = delete;
  Win32ExpandedMemory& operator=(const Win32ExpandedMemory&) = delete;

  bool DriverPresent() override { return true; }
  std::optional<std::uint16_t> AllocatePages(std::size_t pages) override;
  void FreePages(std::uint16_t handle) override;
  std::uint8_t* PageFrame() override;
  bool MapPage(std::uint16_t handle, std::size_t page) override;
  bool SavePageMap(std::uint16_t handle) override;
  bool RestorePageMap(std::uint16_t handle) override;

 private:
  static constexpr std::uint16_t kHandle = 1;
  static constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);
  // Copies between the frame and a page of the section.
  bool Transfer(std::size_t page, bool toSection);
  bool ShowPage(std::size_t page);

  std::size_t capacityPages_;
  HANDLE section_ = nullptr;
  std::uint8_t* frame_ = nullptr;
  std::size_t pages_ = 0;
  std::size_t shown_ = kNoPage;
  std::size_t saved_ = kNoPage;
};

}  // namespace selfdoc
