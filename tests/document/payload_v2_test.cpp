// Version-2 payloads: what content goes in comes out through every accessor
// of the document, from memory and from a file, and copies read the same.

#include "document/payload_v2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/line_decoder.h"
#include "document/payload.h"
#include "platform/host/posix_random_access_file.h"
#include "support/temp_dir.h"
#include "support/version2_fixture.h"

namespace selfdoc {
namespace {

// A line's bytes as the document stores them, up to its carriage return.
std::string StoredBytes(const Document& d, int n) {
  // The carriage return serves as the end mark and is not part of the result. Zero bytes are kept,
  // since the string grows byte by byte and carries its own length.
  const StoredLine line = d.Line(n);
  std::string bytes;
  for (std::size_t p = line.start; line.bytes.ByteAt(p) != '\r'; ++p) bytes.push_back(static_cast<char>(line.bytes.ByteAt(p)));
  return bytes;
}

// Item i (from 1) of a list.
template <typename List>
const auto& At(const List& list, int i) {
  // The document's accessors count from 1 and the content's vectors from 0. i must be at least 1:
  // zero would turn into a huge index in the cast.
  return list[static_cast<std::size_t>(i - 1)];
}

// Content that fills the fields ExpectHolds compares, with sizes chosen to cross block edges and
// to be longer than a short string or a one-byte length would allow.
DocumentContent FullContent() {
  DocumentContent c;
  c.leftMargin = 3;
  c.colourScheme = 2;
  // The seven attributes all differ, so two of them swapped between writer and loader would show.
  c.ownStatusAttr = 0x71;
  c.ownTextAttr = 0x17;
  c.ownEmphasisAttr1 = 0x1E;
  c.ownEmphasisAttr2 = 0x1B;
  c.ownEmphasisAttr3 = 0x1C;
  c.customMenuAttr = 0x2F;
  c.customMenuHighlightAttr = 0x4E;
  c.menuStyle = 2;
  c.storedOutputPermission = 3;
  c.hiddenChar = '^';
  // More than 16 bits can hold, so a field cut to 65535 or less would fail the comparison.
  c.maxMarkedLines = 100000;
  c.encoding = TextEncoding::kUtf8;
  c.title = "Git - fast, scalable, distributed revision control system, with a title longer than thirty";
  c.bannerLines = {"Banner one", std::string(300, 'b'), "three", "four is more than the classic three"};
  c.infoLines = {"Information", std::string(1000, 'i')};
  // Every seventh line is a four-byte picture line among the text lines, so stored lengths vary.
  // At 1024 lines to a block, 3000 lines spread over three blocks.
  for (int i = 1; i <= 3000; ++i) {
    c.lines.Add(i % 7 == 0 ? std::string("\x1b\x4e\xb0\x50", 4) : "Line " + std::to_string(i) + "\twith \x06" "emphasis");
  }
  for (int s = 0; s < 75; ++s) {
    c.sectionStarts.push_back(1 + s * 40);
    c.menuEntries.push_back({"Security notice: decompression of section " + std::to_string(s + 1), 1 + s % 6});
  }
  // Makes 76 entries for 75 sections: the two lists may differ in length, and each must keep its
  // own count.
  c.menuEntries.push_back({"An entry past the last section", 2});
  c.menuPicture = true;
  c.menuPictureLines.Add(std::string("\x1b\x1f\xdb\x05", 4));
  c.menuPictureLines.Add("picture two");
  c.links = {{1, 1, 4, 2, ""}, {1, 6, 9, 0, "https://example.org/a-very-long-address/" + std::string(400, 'x')},
             {1025, 3, 3, 75, ""}, {3001, 1, 2, 0, "#menu"}};
  return c;
}

// Compares the document with the content it was built from. The counts are asserted before the
// loops that index by them, so a wrong count ends this function instead of reading past a list;
// the calling test goes on.
void ExpectHolds(const Document& d, const DocumentContent& c) {
  EXPECT_EQ(d.formatVersion(), 2);
  EXPECT_EQ(d.leftMargin(), c.leftMargin);
  EXPECT_EQ(d.colourScheme(), c.colourScheme);
  EXPECT_EQ(d.ownStatusAttr(), c.ownStatusAttr);
  EXPECT_EQ(d.ownTextAttr(), c.ownTextAttr);
  EXPECT_EQ(d.ownEmphasisAttr1(), c.ownEmphasisAttr1);
  EXPECT_EQ(d.ownEmphasisAttr2(), c.ownEmphasisAttr2);
  EXPECT_EQ(d.ownEmphasisAttr3(), c.ownEmphasisAttr3);
  EXPECT_EQ(d.customMenuAttr(), c.customMenuAttr);
  EXPECT_EQ(d.customMenuHighlightAttr(), c.customMenuHighlightAttr);
  EXPECT_EQ(d.menuStyle(), c.menuStyle);
  EXPECT_EQ(d.storedOutputPermission(), c.storedOutputPermission);
  EXPECT_EQ(d.hiddenChar(), c.hiddenChar);
  EXPECT_EQ(d.menuScreenFlag(), c.menuPicture ? 1 : 0);
  // The cast loses nothing: content with 0x80000000 or more here is refused before it is written.
  EXPECT_EQ(d.maxMarkedLines(), static_cast<int>(c.maxMarkedLines));
  EXPECT_EQ(d.encoding(), c.encoding);
  // Not taken from the content: a version-2 document reports 0 here whatever it holds.
  EXPECT_EQ(d.packed(), 0);
  EXPECT_EQ(d.title(), c.title);
  ASSERT_EQ(d.titleLineCount(), static_cast<int>(c.bannerLines.size()));
  for (int i = 1; i <= d.titleLineCount(); ++i) EXPECT_EQ(d.titleLine(i), At(c.bannerLines, i));
  ASSERT_EQ(d.infoLineCount(), static_cast<int>(c.infoLines.size()));
  for (int i = 1; i <= d.infoLineCount(); ++i) EXPECT_EQ(d.infoLine(i), At(c.infoLines, i));
  ASSERT_EQ(d.menuEntryCount(), static_cast<int>(c.menuEntries.size()));
  for (int i = 1; i <= d.menuEntryCount(); ++i) {
    EXPECT_EQ(d.menuEntry(i), At(c.menuEntries, i).text);
    EXPECT_EQ(d.menuEntryLevel(i), At(c.menuEntries, i).level);
  }
  ASSERT_EQ(d.sectionCount(), static_cast<int>(c.sectionStarts.size()));
  for (int i = 1; i <= d.sectionCount(); ++i) EXPECT_EQ(d.sectionStart(i), At(c.sectionStarts, i));
  ASSERT_EQ(d.lineCount(), static_cast<int>(c.lines.size()));
  ASSERT_EQ(d.menuScreenLines(), static_cast<int>(c.menuPictureLines.size()));
  // Asserted line by line, so a broken block gives one failure with its line number and not
  // thousands.
  for (int n = 1; n <= d.lineCount(); ++n) ASSERT_EQ(StoredBytes(d, n), c.lines[static_cast<std::size_t>(n - 1)]) << "line " << n;
  for (int n = 1; n <= d.menuScreenLines(); ++n) {
    // Picture lines are reached through the same numbering, after the text: here 3001 and 3002.
    EXPECT_EQ(StoredBytes(d, d.lineCount() + n), c.menuPictureLines[static_cast<std::size_t>(n - 1)]);
  }
  ASSERT_EQ(d.links().size(), c.links.size());
  for (std::size_t i = 0; i < c.links.size(); ++i) {
    EXPECT_EQ(d.links()[i].line, c.links[i].line);
    EXPECT_EQ(d.links()[i].firstColumn, c.links[i].firstColumn);
    EXPECT_EQ(d.links()[i].lastColumn, c.links[i].lastColumn);
    EXPECT_EQ(d.links()[i].section, c.links[i].section);
    EXPECT_EQ(d.links()[i].address, c.links[i].address);
  }
}

TEST(PayloadV2, RoundTripsEveryAccessorFromMemory) {
  const DocumentContent c = FullContent();
  ExpectHolds(fixtures::BuildVersion2(c), c);
}

TEST(PayloadV2, RoundTripsEveryAccessorFromAFile) {
  // Declared before the document is built, so the directory outlives the document that reads from
  // a file in it.
  const testing::TempDir dir;
  const DocumentContent c = FullContent();
  ExpectHolds(fixtures::BuildVersion2File(c, dir / "doc", OpenRandomAccessFile), c);
}

TEST(PayloadV2, CopiesAndMovesReadTheSame) {
  const DocumentContent c = FullContent();
  const Document original = fixtures::BuildVersion2(c);
  const Document copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  ExpectHolds(copy, c);
  Document moved = Document(copy);
  ExpectHolds(moved, c);
  // Starts as an empty document, so the assignment has to replace its counts, strings and lines
  // with those of the full one.
  Document assigned = fixtures::BuildVersion2(DocumentContent{});
  assigned = moved;
  ExpectHolds(assigned, c);
  // Checked last, to show that copying the document and reading the copies left the first one as
  // it was.
  ExpectHolds(original, c);
}

}  // namespace
}  // namespace selfdoc
