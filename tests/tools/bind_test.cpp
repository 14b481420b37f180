// `selfdoc bind` binds blocks made elsewhere, after the viewer's load checks,
// and writes nothing when they fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "document/image_layout.h"
#include "document/payload.h"
#include "selfdoc/commands.h"
#include "support/image_builder.h"
#include "support/temp_dir.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

using selfdoc::testing::ReadBytes;
using selfdoc::testing::WriteBytes;

class Bind : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_ / "selfdoc-viewer", testing::StandInViewer());
    fixtures::FixtureDocument doc;
    doc.packed = true;
    doc.dictionary = {{127, "the "}};
    doc.AddSection("Start", {"\x7Fline", "second"});
    doc.volumeBreakAfter = 1;
    blocks_ = doc.BuildBlocks();
    Write(blocks_);
  }
  void Write(const DocumentBlocks& b) {
    // The length n must not exceed the vector's size. Image and dictionary are written whole, the
    // volumes only up to their used count.
    const auto text = [](const std::vector<std::uint8_t>& v, std::size_t n) { return std::string(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)); };
    WriteBytes(dir_ / "image", text(b.image, b.image.size()));
    WriteBytes(dir_ / "dictionary", text(b.dictionary, b.dictionary.size()));
    WriteBytes(dir_ / "volume1", text(b.volume1, b.volume1Used));
    WriteBytes(dir_ / "volume2", text(b.volume2, b.volume2Used));
  }
  int Run(const std::string& output) {
    std::ostringstream out;
    // One test runs the command three times and compares the whole text, so an earlier refusal
    // must not linger.
    err_.str("");
    return RunSelfdoc({"bind", "--image", dir_ / "image", "--dictionary", dir_ / "dictionary", "--volume1",
                       dir_ / "volume1", "--volume2", dir_ / "volume2", "-o", output, "--viewer", dir_ / "selfdoc-viewer"},
                      out, err_);
  }

  selfdoc::testing::TempDir dir_;
  DocumentBlocks blocks_;
  std::ostringstream err_;
};

TEST_F(Bind, BindsTheBlocksAsTheyAre) {
  ASSERT_EQ(Run(dir_ / "book"), 0) << err_.str();
  const std::string bound = ReadBytes(dir_ / "book");
  const LoadResult loaded = LoadPayload(std::vector<std::uint8_t>(bound.begin(), bound.end()));
  ASSERT_TRUE(loaded.document) << loaded.error;
  EXPECT_EQ(loaded.document->blocks().image, blocks_.image);
  EXPECT_EQ(loaded.document->blocks().volume1Used, blocks_.volume1Used);
  EXPECT_EQ(loaded.document->dictionaryEntry(127), "the ");
}

TEST_F(Bind, BlocksTheViewerWouldRefuseAreRefusedAndNothingIsWritten) {
  DocumentBlocks broken = blocks_;
  fixtures::PutWord(broken.image, layout::SectionStartOffset(1), 9);  // past the last line
  Write(broken);
  EXPECT_EQ(Run(dir_ / "book"), 1);
  EXPECT_EQ(err_.str(), "selfdoc: the blocks are refused as the viewer would refuse them: the bound document is "
                        "invalid: section 1 starts at line 9, outside lines 1..2\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "book"));
  // These are 9 bytes, the number the message repeats; the length is refused before the contents
  // are looked at.
  WriteBytes(dir_ / "image", "too short");
  EXPECT_EQ(Run(dir_ / "book"), 1);
  EXPECT_EQ(err_.str(), "selfdoc: " + (dir_ / "image") + " is 9 bytes; the block of --image is 36960\n");
  // The image file is still the short one here, yet the message is about the output: the clash of
  // names is reported ahead of the wrong size.
  EXPECT_EQ(Run(dir_ / "volume1"), 1);
  EXPECT_EQ(err_.str(), "selfdoc: cannot write " + (dir_ / "volume1") + ": it is the block given with --volume1 (" +
                            (dir_ / "volume1") + "); give another output\n");
}

}  // namespace
}  // namespace selfdoc::authoring
