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

#include "platform/paged_expanded_memory.h"

namespace selfdoc {

class Win32ExpandedMemory final : public PagedExpandedMemory {
 public:
  static constexpr std::size_t kDefaultCapacityPages = 256;

  explicit Win32ExpandedMemory(std::size_t capacityPages = kDefaultCapacityPages) : PagedExpandedMemory(capacityPages) {}
  ~Win32ExpandedMemory() override;
  Win32ExpandedMemory(const Win32ExpandedMemory&) = delete;
  Win32ExpandedMemory& operator=(const Win32ExpandedMemory&) = delete;

  bool DriverPresent() override { return true; }
  std::uint8_t* PageFrame() override;

 private:
  bool Reserve(std::size_t pages) override;
  void Release() override;
  // The frame goes back to the page it showed, then takes the new one's
  // bytes; no page leaves the frame's bytes as they are, kept by no page.
  bool Show(std::size_t page, std::size_t shown) override;
  // Copies between the frame and a page of the section.
  bool Transfer(std::size_t page, bool toSection);

  HANDLE section_ = nullptr;
  std::uint8_t* frame_ = nullptr;
};

}  // namespace selfdoc
