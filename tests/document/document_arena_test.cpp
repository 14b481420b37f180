/*
 * Moves a document's blocks into an arena and checks that every later read comes from there. A
 * fixture is built and placed, then the arena's bytes are changed directly, and the accessors must
 * show the change. Placing gives the owned blocks away, so blocks() throws afterwards; a move
 * keeps the arena's storage, while a copy gets blocks of its own. When the arena is too small, the
 * document stays as it was and the arena stays unused.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "document/document.h"
#include "document/line_decoder.h"
#include "support/image_builder.h"
#include "support/scripted_programs.h"

namespace selfdoc {
namespace {

fixtures::FixtureDocument Fixture() {
  fixtures::FixtureDocument doc;
  doc.title = "In the arena";
  doc.menuEntries = {"One", "Two"};
  doc.sections = {1, 2};
  doc.AddLines(3);
  return doc;
}

TEST(DocumentPlaceIn, ReadsTheSameFromTheArenaAndWritesThere) {
  ScriptedArena arena;
  Document document = Fixture().Build();
  ASSERT_TRUE(document.PlaceIn(arena));
  EXPECT_TRUE(document.placedInArena());
  EXPECT_GE(arena.Used(), layout::kImageSize + layout::kDictionarySize + 2 * layout::kVolumeSize);
  // Volume 1 follows the image and the dictionary without a gap, so the arena's layout is fixed
  // and not just its size.
  EXPECT_EQ(document.volume(1), arena.Start() + layout::kImageSize + layout::kDictionarySize);
  EXPECT_EQ(document.title(), "In the arena");
  EXPECT_EQ(LineDecoder(document).FetchLine(2, false).view(), "Line 2");
  // Written into the arena behind the document's back: it reads from there.
  constexpr std::string_view kChanged = "Changed";
  std::uint8_t* entry = arena.Start() + layout::MenuEntryOffset(1);
  // The entry's length byte has to change with its text, or menuEntry would return the new
  // characters at the old length.
  entry[0] = static_cast<std::uint8_t>(kChanged.size());
  std::copy(kChanged.begin(), kChanged.end(), entry + 1);
  EXPECT_EQ(document.menuEntry(1), "Changed");
  EXPECT_THROW((void)document.blocks(), std::logic_error) << "the blocks were given away";

  const Document moved = std::move(document);
  EXPECT_EQ(moved.volume(1), arena.Start() + layout::kImageSize + layout::kDictionarySize);
  const Document copy = moved;  // a copy has blocks of its own
  EXPECT_FALSE(copy.placedInArena());
  // The changed text shows that the copy was filled from the arena and not from the blocks as
  // first built.
  EXPECT_EQ(copy.menuEntry(1), "Changed");
  EXPECT_EQ(copy.blocks().image.size(), layout::kImageSize);
}

TEST(DocumentPlaceIn, AnArenaTooSmallLeavesTheDocumentWhereItIs) {
  // The image alone is 36960 bytes, so 1024 cannot hold even the first block.
  ScriptedArena arena(1024);
  Document document = Fixture().Build();
  const std::uint8_t* before = document.volume(1);
  EXPECT_FALSE(document.PlaceIn(arena));
  EXPECT_EQ(document.volume(1), before);
  EXPECT_EQ(arena.Used(), 0u);
  EXPECT_EQ(document.title(), "In the arena");
}

}  // namespace
}  // namespace selfdoc
