#pragma once
// Expanded memory: a store of 16,384-byte pages outside the program's own
// memory, seen one page at a time through a page frame. A handle names the
// pages of one allocation; mapping logical page k of a handle makes the frame
// show that page.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace selfdoc {

class ExpandedMemory {
 public:
  static constexpr std::size_t kPageSize = 16384;

  virtual ~ExpandedMemory() = default;

  // The store can be used at all.
  virtual bool DriverPresent() = 0;
  // A handle for pages pages; nothing when the store refuses.
  virtual std::optional<std::uint16_t> AllocatePages(std::size_t pages) = 0;
  virtual void FreePages(std::uint16_t handle) = 0;
  // The frame's first byte (physical page 0); null when there is none.
  virtual std::uint8_t* PageFrame() = 0;
  // Makes physical page 0 show logical page page of handle; false when refused.
  virtual bool MapPage(std::uint16_t handle, std::size_t page) = 0;
  // Keeps, and gives back, which page the frame shows.
  virtual bool SavePageMap(std::uint16_t handle) = 0;
  virtual bool RestorePageMap(std::uint16_t handle) = 0;
};

}  // namespace selfdoc
