// The Document's accessors: every field reads back what the writer put in,
// and indices out of range give empty text or 0 instead of reading outside
// the blocks.

#include <gtest/gtest.h>

#include <string>

#include "document/document.h"
#include "support/image_builder.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

// The colour scheme and the seven attribute bytes all differ from each other, so an accessor that
// reads a neighbour's byte is caught.
FixtureDocument EveryField() {
  FixtureDocument doc;
  doc.leftMargin = 3;
  doc.colourScheme = 7;
  doc.ownStatusAttr = 0x71;
  doc.ownTextAttr = 0x17;
  doc.ownEmphasisAttr1 = 0x1E;
  doc.ownEmphasisAttr2 = 0x1B;
  doc.ownEmphasisAttr3 = 0x1C;
  doc.customMenuAttr = 0x2F;
  doc.customMenuHighlightAttr = 0x4E;
  doc.title = "Every field";
  doc.bannerLines = {"Top", "Middle", "Bottom"};
  doc.menuStyle = 5;
  doc.packed = true;
  // Covers both ends of the code range and one code between them, which leaves 128 unset for the
  // empty case.
  doc.dictionary = {{127, "first"}, {200, "mid"}, {254, "last"}};
  doc.infoLines = {"Info 1", "Info 2"};
  doc.outputPermission = 3;
  doc.hiddenChar = '^';
  // Does not fit in one byte, so both halves of the stored word are checked.
  doc.maxMarkedLines = 1234;
  doc.AddSection("Intro", {"a", "b"});
  doc.AddSection("Body", {"c"});
  doc.menuScreenLines = {"pic 1", "pic 2"};
  return doc;
}

TEST(Document, ReadsBackEveryField) {
  const Document d = EveryField().Build();
  EXPECT_EQ(d.leftMargin(), 3);
  EXPECT_EQ(d.colourScheme(), 7);
  EXPECT_EQ(d.ownStatusAttr(), 0x71);
  EXPECT_EQ(d.ownTextAttr(), 0x17);
  EXPECT_EQ(d.ownEmphasisAttr1(), 0x1E);
  EXPECT_EQ(d.ownEmphasisAttr2(), 0x1B);
  EXPECT_EQ(d.ownEmphasisAttr3(), 0x1C);
  EXPECT_EQ(d.customMenuAttr(), 0x2F);
  EXPECT_EQ(d.customMenuHighlightAttr(), 0x4E);
  EXPECT_EQ(d.title(), "Every field");
  EXPECT_EQ(d.titleLineCount(), 3);
  EXPECT_EQ(d.titleLine(1), "Top");
  EXPECT_EQ(d.titleLine(3), "Bottom");
  EXPECT_EQ(d.menuStyle(), 5);
  EXPECT_EQ(d.menuEntryCount(), 2);
  EXPECT_EQ(d.menuEntry(1), "Intro");
  EXPECT_EQ(d.menuEntry(2), "Body");
  EXPECT_EQ(d.sectionCount(), 2);
  EXPECT_EQ(d.sectionStart(1), 1);
  EXPECT_EQ(d.sectionStart(2), 3);
  EXPECT_EQ(d.packed(), 1);
  EXPECT_EQ(d.infoLineCount(), 2);
  EXPECT_EQ(d.infoLine(2), "Info 2");
  // The stored number 3 reads back as the enumerator kMarked.
  EXPECT_EQ(d.outputPermission(), OutputPermission::kMarked);
  EXPECT_EQ(d.hiddenChar(), '^');
  EXPECT_EQ(d.maxMarkedLines(), 1234);
  EXPECT_EQ(d.lineCountWord(), 3);
  EXPECT_EQ(d.lineCount(), 3);
  EXPECT_EQ(d.menuScreenFlag(), 1);
  EXPECT_EQ(d.menuScreenLines(), 2);
  // Three document lines and two picture lines. Only this count includes the pictures, while
  // lineCount stays at 3.
  EXPECT_EQ(d.storedLineCount(), 5);
  EXPECT_EQ(d.lineIndex(2), 2);  // after "a" and its carriage return
  EXPECT_EQ(d.dictionaryEntry(127), "first");
  EXPECT_EQ(d.dictionaryEntry(200), "mid");
  EXPECT_EQ(d.dictionaryEntry(254), "last");
  EXPECT_EQ(d.dictionaryEntry(128), "");
}

TEST(Document, OutOfRangeIndicesGiveEmptyOrZero) {
  const Document d = EveryField().Build();
  EXPECT_EQ(d.titleLine(0), "");
  EXPECT_EQ(d.titleLine(4), "");
  EXPECT_EQ(d.menuEntry(0), "");
  EXPECT_EQ(d.menuEntry(3), "");  // the record has room, the count says 2
  // Beyond the record's 56 slots as well as beyond the count, so here an unchecked index would
  // read another field's bytes.
  EXPECT_EQ(d.menuEntry(57), "");
  EXPECT_EQ(d.sectionStart(0), 0);
  EXPECT_EQ(d.sectionStart(3), 0);
  EXPECT_EQ(d.sectionStart(1000), 0);
  EXPECT_EQ(d.infoLine(0), "");
  EXPECT_EQ(d.infoLine(3), "");
  EXPECT_EQ(d.infoLine(11), "");
  // 0 is also the valid offset of a volume's first line, so a caller cannot tell a bad number from
  // this result and has to check the range itself.
  EXPECT_EQ(d.lineIndex(0), 0);
  // Five lines are stored, pictures included, so 6 is the first number past them although the
  // index has room for it.
  EXPECT_EQ(d.lineIndex(6), 0);
  EXPECT_EQ(d.lineIndex(-5), 0);
  EXPECT_EQ(d.lineIndex(16801), 0);
  EXPECT_EQ(d.dictionaryEntry(0), "");
  EXPECT_EQ(d.dictionaryEntry(126), "");
  EXPECT_EQ(d.dictionaryEntry(255), "");
  EXPECT_EQ(d.volume(2), d.blocks().volume2.data());
  // A number that is neither 1 nor 2 gives volume 1 here, not a null pointer.
  EXPECT_EQ(d.volume(7), d.blocks().volume1.data());
}

}  // namespace
}  // namespace selfdoc
