// The packer on the largest prose manuscript that fits: packed, every line
// decodes to its source; unpacked, it is refused with how much too large it
// is and that packing would make it fit.

#include <gtest/gtest.h>

#include <random>

#include "document/line_decoder.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "tools/authoring_fixture.h"
#include "tools/largest_prose.h"

namespace selfdoc::authoring {
namespace {

std::string Manuscript(const std::vector<std::string>& lines, bool packed) {
  std::string text = packed ? "@packed yes\n@body\n" : "@body\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string WithoutMarkup(std::string line) {
  for (const std::string markup : {"{1}", "{/1}"}) {
    for (std::size_t at; (at = line.find(markup)) != std::string::npos;) line.erase(at, markup.size());
  }
  return line;
}

TEST(PackLargest, TheLargestProseManuscriptFitsPackedAndDecodesToItsLines) {
  const std::vector<std::string> lines = testing::ProseLines(testing::kLargestProseLines);
  const testing::Built built = testing::BuildText(Manuscript(lines, true));
  ASSERT_TRUE(built.document) << built.error;
  const Document& d = *built.document;
  ASSERT_EQ(d.lineCount(), testing::kLargestProseLines);
  EXPECT_GT(d.blocks().volume2Used, 0u);
  const LineDecoder decoder(d);
  for (int n = 1; n <= d.lineCount(); ++n) {
    ASSERT_EQ(decoder.FetchLine(n, false).str(), WithoutMarkup(lines[static_cast<std::size_t>(n - 1)])) << "line " << n;
  }
}

TEST(PackLargest, UnpackedItIsRefusedAndTheNoteSaysPackingWouldMakeItFit) {
  const ReadResult read = ReadManuscript(Manuscript(testing::ProseLines(testing::kLargestProseLines), false), "big.txt");
  ASSERT_TRUE(read.manuscript);
  const CompileResult compiled = Compile(*read.manuscript);
  ASSERT_FALSE(compiled.blocks);
  EXPECT_EQ(compiled.error.reason, "the text does not fit in the two text volumes of 64512 bytes each");
  ASSERT_EQ(compiled.notes.size(), 1u);
  // 273,112 bytes in all: the first 64,512 or so in volume 1, the rest in volume 2.
  EXPECT_EQ(compiled.notes[0].reason.rfind("the text is ", 0), 0u) << compiled.notes[0].reason;
  EXPECT_NE(compiled.notes[0].reason.find(" bytes too large; with @packed yes it would fit ("), std::string::npos)
      << compiled.notes[0].reason;
}

TEST(PackLargest, TextTooLargeEvenPackedSaysByHowMuch) {
  // Each line unlike every other: nothing to share, so packing saves little.
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 random(7);
  std::vector<std::string> lines;
  for (int n = 0; n < 1200; ++n) {
    std::string line;
    for (int k = 0; k < 120; ++k) line += kAlphabet[random() % kAlphabet.size()];
    lines.push_back(line);
  }
  const ReadResult read = ReadManuscript(Manuscript(lines, false), "noise.txt");
  ASSERT_TRUE(read.manuscript) << read.error.reason;
  const CompileResult compiled = Compile(*read.manuscript);
  ASSERT_FALSE(compiled.blocks);
  ASSERT_EQ(compiled.notes.size(), 2u);
  // 1,200 lines of 121 bytes: 533 fill volume 1 (64,493 bytes), and the
  // other 667 take 80,707 bytes, 16,195 more than volume 2 holds.
  EXPECT_EQ(compiled.notes[0].reason, "the text is 16195 bytes too large, and still too large with @packed yes");
  EXPECT_EQ(compiled.notes[1].reason.rfind("the packed text is ", 0), 0u) << compiled.notes[1].reason;
}

}  // namespace
}  // namespace selfdoc::authoring
