#pragma once
// The page bookkeeping that every host's expanded memory shares: one
// allocation of up to capacity pages at a time, which page the frame shows,
// and the map kept by SavePageMap. A host supplies only the store of pages
// and the way its frame comes to show one of them.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/expanded_memory.h"

namespace selfdoc {

class PagedExpandedMemory : public ExpandedMemory {
 public:
  explicit PagedExpandedMemory(std::size_t capacityPages) : capacityPages_(capacityPages) {}

  std::optional<std::uint16_t> AllocatePages(std::size_t pages) final;
  void FreePages(std::uint16_t handle) final;
  bool MapPage(std::uint16_t handle, std::size_t page) final;
  bool SavePageMap(std::uint16_t handle) final;
  // The frame shows again what it showed at the save: the page, or no page
  // at all, so that what is written to the frame afterwards reaches no page.
  bool RestorePageMap(std::uint16_t handle) final;

 protected:
  // The frame shows no page of the store: memory of its own.
  static constexpr std::size_t kNoPage = static_cast<std::size_t>(-1);

  // Room for pages pages in the host's store; false when it is refused.
  virtual bool Reserve(std::size_t pages) = 0;
  // The store's pages go back to the system; what the frame showed of them
  // is dropped.
  virtual void Release() = 0;
  // Makes the frame show page (kNoPage: none) in place of shown, which the
  // host keeps first where the frame holds a copy. Never called with page ==
  // shown. False when refused, the frame still showing shown.
  virtual bool Show(std::size_t page, std::size_t shown) = 0;

 private:
  static constexpr std::uint16_t kHandle = 1;
  bool Held(std::uint16_t handle) const { return handle == kHandle && pages_ != 0; }
  bool ShowPage(std::size_t page);

  std::size_t capacityPages_;
  std::size_t pages_ = 0;  // of the allocation held; 0 when none is
  std::size_t shown_ = kNoPage;
  std::size_t saved_ = kNoPage;
};

}  // namespace selfdoc
