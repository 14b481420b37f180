/*
 * Tracks one allocation and the page its frame shows. Mapping and restoring both go through
 * ShowPage, which alone asks the host to change the frame.
 */
#include "platform/paged_expanded_memory.h"

namespace selfdoc {

std::optional<std::uint16_t> PagedExpandedMemory::AllocatePages(std::size_t pages) {
  // Reserve stands last, so the host is asked only for a request that passed the other tests.
  if (pages_ != 0 || pages == 0 || pages > capacityPages_ || !Reserve(pages)) return std::nullopt;
  pages_ = pages;
  shown_ = kNoPage;
  saved_ = kNoPage;
  return kHandle;
}

void PagedExpandedMemory::FreePages(std::uint16_t handle) {
  if (!Held(handle)) return;
  Release();
  pages_ = 0;
  shown_ = kNoPage;
  saved_ = kNoPage;
}

bool PagedExpandedMemory::ShowPage(std::size_t page) {
  if (page == shown_) return true;
  // shown_ changes only after success, so it still matches the frame after a refusal.
  if (!Show(page, shown_)) return false;
  shown_ = page;
  return true;
}

bool PagedExpandedMemory::MapPage(std::uint16_t handle, std::size_t page) {
  return Held(handle) && page < pages_ && ShowPage(page);
}

bool PagedExpandedMemory::SavePageMap(std::uint16_t handle) {
  if (!Held(handle)) return false;
  saved_ = shown_;
  return true;
}

bool PagedExpandedMemory::RestorePageMap(std::uint16_t handle) { return Held(handle) && ShowPage(saved_); }

}  // namespace selfdoc
