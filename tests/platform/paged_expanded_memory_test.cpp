// The page bookkeeping shared by the hosts' expanded memories, on a store in
// memory whose frame holds a copy of the page it shows (as on Windows): what
// is written to the frame reaches a page only when the frame leaves it.
#include "platform/paged_expanded_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace selfdoc {
namespace {

// Supplies the storage hooks the base class calls. A successful map or restore that moves the
// frame arrives here as one Show, which carries bytes between frame_ and store_; writes through
// PageFrame touch frame_ alone until then.
class CopyingExpandedMemory final : public PagedExpandedMemory {
 public:
  explicit CopyingExpandedMemory(std::size_t capacityPages) : PagedExpandedMemory(capacityPages) {}

  bool DriverPresent() override { return true; }
  std::uint8_t* PageFrame() override { return frame_.data(); }

  // Reads the store and not the frame, so a write to the page now shown stays invisible here until
  // another Show moves the frame off it.
  std::uint8_t PageByte(std::size_t page) const { return store_[page * kPageSize]; }
  bool refuseReserve = false;
  int shows = 0;

 private:
  // Zero-fills every page, which is what lets the tests expect 0 from a page nobody wrote.
  bool Reserve(std::size_t pages) override {
    if (refuseReserve) return false;
    store_.assign(pages * kPageSize, 0);
    return true;
  }
  void Release() override { store_.clear(); }
  // The copy out must come first: loading the new page overwrites the frame, and with it whatever
  // was written for the old one. Going to kNoPage leaves the old bytes in the frame, though they
  // no longer belong to a page.
  bool Show(std::size_t page, std::size_t shown) override {
    ++shows;
    if (shown != kNoPage) std::copy(frame_.begin(), frame_.end(), Page(shown));
    if (page != kNoPage) std::copy(Page(page), Page(page) + static_cast<std::ptrdiff_t>(kPageSize), frame_.begin());
    return true;
  }
  std::vector<std::uint8_t>::iterator Page(std::size_t page) {
    return store_.begin() + static_cast<std::ptrdiff_t>(page * kPageSize);
  }

  // Sized once and never resized, so a pointer from PageFrame outlives allocations and frees. The
  // parentheses matter: braces would make a vector of two elements.
  std::vector<std::uint8_t> frame_ = std::vector<std::uint8_t>(kPageSize, 0);
  std::vector<std::uint8_t> store_;
};

TEST(PagedExpandedMemory, AMapSavedWithNoPageShownComesBackAsNoPage) {
  CopyingExpandedMemory ems(4);
  const std::optional<std::uint16_t> handle = ems.AllocatePages(3);
  ASSERT_TRUE(handle);
  std::uint8_t* frame = ems.PageFrame();
  ASSERT_TRUE(ems.SavePageMap(*handle));
  ASSERT_TRUE(ems.MapPage(*handle, 1));
  frame[0] = 11;
  ASSERT_TRUE(ems.RestorePageMap(*handle));
  EXPECT_EQ(ems.PageByte(1), 11) << "the page the frame left keeps what was written to it";
  frame[0] = 99;  // the frame shows no page: this reaches none
  // No page was shown, so the 99 is not copied out; page 2's zeros replace it in the frame.
  ASSERT_TRUE(ems.MapPage(*handle, 2));
  // Leaving page 2 writes those zeros back to it and loads the 11 stored by the restore.
  ASSERT_TRUE(ems.MapPage(*handle, 1));
  EXPECT_EQ(frame[0], 11);
  EXPECT_EQ(ems.PageByte(2), 0);
}

TEST(PagedExpandedMemory, AMapSavedWithAPageShownComesBackToThatPage) {
  CopyingExpandedMemory ems(4);
  const std::optional<std::uint16_t> handle = ems.AllocatePages(3);
  ASSERT_TRUE(handle);
  std::uint8_t* frame = ems.PageFrame();
  ASSERT_TRUE(ems.MapPage(*handle, 0));
  frame[0] = 5;
  ASSERT_TRUE(ems.SavePageMap(*handle));
  ASSERT_TRUE(ems.MapPage(*handle, 2));
  frame[0] = 7;
  // Page 0 got its 5 when page 2 displaced it; this call stores the 7 in page 2 and brings the 5
  // back.
  ASSERT_TRUE(ems.RestorePageMap(*handle));
  EXPECT_EQ(frame[0], 5);
  EXPECT_EQ(ems.PageByte(2), 7);
  const int shows = ems.shows;
  ASSERT_TRUE(ems.RestorePageMap(*handle));
  EXPECT_EQ(ems.shows, shows) << "the frame already shows the saved page";
}

TEST(PagedExpandedMemory, OneAllocationWithinTheCapacityAndOnlyItsPages) {
  CopyingExpandedMemory ems(4);
  EXPECT_FALSE(ems.AllocatePages(0));
  EXPECT_FALSE(ems.AllocatePages(5)) << "beyond the store's capacity";
  ems.refuseReserve = true;
  EXPECT_FALSE(ems.AllocatePages(2)) << "the host's store refused";
  ems.refuseReserve = false;
  // Succeeds only if the refused attempt above left no allocation behind.
  const std::optional<std::uint16_t> handle = ems.AllocatePages(2);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(ems.AllocatePages(1)) << "one allocation at a time";
  // Two pages are numbered 0 and 1, so 2 is the first outside the allocation, although the
  // capacity is 4.
  EXPECT_FALSE(ems.MapPage(*handle, 2));
  const auto other = static_cast<std::uint16_t>(*handle + 1);
  EXPECT_FALSE(ems.MapPage(other, 0));
  EXPECT_FALSE(ems.SavePageMap(other));
  EXPECT_FALSE(ems.RestorePageMap(other));
  ems.FreePages(*handle);
  EXPECT_FALSE(ems.MapPage(*handle, 0)) << "freed";
  EXPECT_FALSE(ems.SavePageMap(*handle));
  EXPECT_TRUE(ems.AllocatePages(4));
}

TEST(PagedExpandedMemory, AFreshAllocationStartsWithNoPageShownAndNoMapSaved) {
  CopyingExpandedMemory ems(4);
  std::optional<std::uint16_t> handle = ems.AllocatePages(2);
  ASSERT_TRUE(handle);
  ASSERT_TRUE(ems.MapPage(*handle, 1));
  ASSERT_TRUE(ems.SavePageMap(*handle));
  ems.FreePages(*handle);
  handle = ems.AllocatePages(2);
  ASSERT_TRUE(handle);
  std::uint8_t* frame = ems.PageFrame();
  ASSERT_TRUE(ems.MapPage(*handle, 0));
  frame[0] = 3;
  // Nothing was saved since this allocation, yet the call succeeds and takes the frame off page 0,
  // which is what stores the 3.
  ASSERT_TRUE(ems.RestorePageMap(*handle));
  EXPECT_EQ(ems.PageByte(0), 3);
  EXPECT_EQ(ems.PageByte(1), 0) << "no map of the old allocation";
}

}  // namespace
}  // namespace selfdoc
