// build(dump(X)) shows and puts out what X does, for documents written
// straight in the byte format by BlockWriter with every construct of the
// line format: every line decodes to the same bytes, every picture to the
// same runs, every setting of the image is equal (the dictionary and the
// coding of the lines may differ).

#include <gtest/gtest.h>

#include <random>

#include "document/block_writer.h"
#include "document/line_decoder.h"
#include "document/line_format.h"
#include "document/payload.h"
#include "selfdoc/readback/decompiler.h"
#include "support/image_builder.h"
#include "tools/authoring_fixture.h"

namespace selfdoc::authoring {
namespace {

namespace f = line_format;

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Between(0, 255)); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return values.begin()[Between(0, static_cast<int>(values.size()) - 1)];
  }

 private:
  std::mt19937 engine_;
};

// Any byte: a setting's string holds every value.
std::string AnyBytes(Random& r, int most) {
  std::string text;
  for (int i = r.Between(0, most); i > 0; --i) text += static_cast<char>(r.Byte());
  return text;
}

// A byte a dictionary entry may hold and still read the same on the screen
// and in the text: not a tab, a control byte, a form feed, a carriage return
// or the page-break character, which an entry would show as glyphs. (0 and
// 27 may be; at a line's start the manuscript stores them behind a code.)
std::uint8_t EntryByte(Random& r, std::uint8_t hidden) {
  while (true) {
    const std::uint8_t b = r.Byte();
    if (b != f::kTab && !f::IsAttributeControl(b) && b != f::kFormFeed && b != f::kCarriageReturn && b != hidden) {
      return b;
    }
  }
}

// A byte of a stored text line: anything but the carriage return.
std::uint8_t LineByte(Random& r) {
  while (true) {
    if (const std::uint8_t b = r.Byte(); b != f::kCarriageReturn) return b;
  }
}

class DocumentMaker {
 public:
  DocumentMaker(unsigned seed) : r_(seed) {}

  DocumentBlocks Make() {
    Settings();
    const bool packed = r_.OneIn(2);
    w_.setPacked(packed);
    if (packed) Dictionary();
    const int lines = r_.Between(1, 40);
    const int volumeBreak = r_.OneIn(4) ? r_.Between(1, lines) : -1;
    for (int n = 1; n <= lines; ++n) {
      if (n == volumeBreak) w_.BreakVolume();
      Require(w_.addLine(Line(packed)));
    }
    Sections(lines);
    if (r_.OneIn(3)) {
      w_.setMenuScreenFlag(static_cast<std::uint8_t>(r_.Between(1, 255)));
      for (int i = r_.Between(0, 4); i > 0; --i) Require(w_.addMenuScreenLine(Line(packed)));
    }
    return std::move(w_).Take();
  }

 private:
  static void Require(WriteResult result) {
    if (result != WriteResult::kOk) throw std::runtime_error(std::string(Describe(result)));
  }

  void Settings() {
    w_.setLeftMargin(static_cast<std::uint8_t>(r_.Between(0, 80)));
    w_.setColourScheme(static_cast<std::uint8_t>(r_.Between(0, 18)));
    w_.setOwnTextAttr(r_.Byte());
    w_.setOwnEmphasisAttr1(r_.Byte());
    w_.setOwnEmphasisAttr2(r_.Byte());
    w_.setOwnEmphasisAttr3(r_.Byte());
    w_.setOwnStatusAttr(r_.Byte());
    w_.setCustomMenuAttr(r_.Byte());
    w_.setCustomMenuHighlightAttr(r_.Byte());
    w_.setMenuStyle(r_.Byte());
    const std::uint8_t permission = static_cast<std::uint8_t>(r_.Between(0, 3));
    w_.setOutputPermission(permission);
    // The largest marked block means something only with permission 3.
    if (permission == 3) w_.setMaxMarkedLines(static_cast<std::uint16_t>(r_.Pick({0, 1, 15, 65535, r_.Between(2, 500)})));
    hidden_ = r_.OneIn(3) ? r_.Byte() : std::uint8_t{'~'};
    w_.setHiddenChar(hidden_);
    Require(w_.setTitle(AnyBytes(r_, 30)));
    for (int i = r_.Between(0, 3); i > 0; --i) Require(w_.addTitleLine(AnyBytes(r_, 40)));
    for (int i = r_.Between(0, 10); i > 0; --i) Require(w_.addInfoLine(AnyBytes(r_, 58)));
  }

  void Dictionary() {
    for (int code = f::kFirstDictionaryCode; code <= f::kLastDictionaryCode; ++code) {
      if (r_.OneIn(3)) continue;  // left empty, and so never used
      std::string entry;
      for (int i = r_.Between(1, 6); i > 0; --i) entry += static_cast<char>(EntryByte(r_, hidden_));
      Require(w_.setDictionaryEntry(static_cast<std::uint8_t>(code), entry));
      codes_.push_back(static_cast<std::uint8_t>(code));
    }
  }

  // One line: a picture line of either kind, a literal line (packed), or a
  // text line with tabs, control bytes, dictionary codes (packed), a "-C-"
  // or program-marker prefix; its decoded text within 255 characters.
  std::string Line(bool packed) {
    const int kind = r_.Between(0, 9);
    if (kind == 0) return Picture(true);
    if (kind == 1) return Picture(false);
    std::string line;
    if (packed && kind == 2) line += static_cast<char>(f::kLiteralMarker);
    const bool literal = !line.empty();
    if (r_.OneIn(5)) line += r_.Pick({std::string(f::kScreenOnlyPrefix), std::string("[X-P:ls -l]")});
    std::size_t decoded = line.size();
    for (int i = r_.Between(0, 60); i > 0; --i) {
      std::uint8_t b = LineByte(r_);
      std::size_t width = b == f::kTab ? f::kTabWidth : f::IsAttributeControl(b) ? 0 : 1;
      if (packed && !literal && f::IsDictionaryCode(b)) {
        if (codes_.empty()) continue;
        b = codes_[static_cast<std::size_t>(r_.Between(0, static_cast<int>(codes_.size()) - 1))];
        width = 6;  // at most
      }
      if (decoded + width > 255) break;
      // The first byte of the text may not make it a picture line, nor
      // (packed) a literal one.
      const std::size_t first = literal ? 1 : 0;
      if (line.size() == first && (f::IsPictureMarker(b) || (packed && b == f::kLiteralMarker))) continue;
      line += static_cast<char>(b);
      decoded += width;
    }
    return line;
  }

  // A picture item, as an escape now and then where one exists.
  std::string Item(std::uint8_t v) {
    if (const char digit = f::EscapeDigitFor(v); digit != 0 && r_.OneIn(2)) return std::string{'\0', '\0', digit};
    return fixtures::PictureItem(v);
  }

  std::string Picture(bool attributes) {
    std::string line(1, static_cast<char>(attributes ? f::kPictureAttrMarker : f::kPictureCharMarker));
    int width = 0;
    for (int i = r_.Between(0, 12); i > 0; --i) {
      const std::uint8_t count = static_cast<std::uint8_t>(r_.Between(0, 30));
      if (width + count > 255) break;
      width += count;
      if (attributes) line += Item(r_.Byte());
      line += Item(r_.Byte()) + Item(count);
    }
    return line;
  }

  // Rising section starts; entries for the first of them, and now and then
  // more entries than sections.
  void Sections(int lines) {
    int start = 0;
    int sections = 0;
    while (sections < 20 && (start = start + r_.Between(1, 8)) <= lines) {
      Require(w_.addSection(static_cast<std::uint16_t>(start)));
      ++sections;
    }
    const int entries = r_.OneIn(4) ? sections + r_.Between(1, 3) : r_.Between(0, sections);
    for (int i = 0; i < entries; ++i) Require(w_.addMenuEntry(AnyBytes(r_, 40)));
  }

  Random r_;
  BlockWriter w_;
  std::uint8_t hidden_ = '~';
  std::vector<std::uint8_t> codes_;
};

void ExpectSameSettings(const Document& a, const Document& b) {
  EXPECT_EQ(a.leftMargin(), b.leftMargin());
  EXPECT_EQ(a.colourScheme(), b.colourScheme());
  EXPECT_EQ(a.ownTextAttr(), b.ownTextAttr());
  EXPECT_EQ(a.ownEmphasisAttr1(), b.ownEmphasisAttr1());
  EXPECT_EQ(a.ownEmphasisAttr2(), b.ownEmphasisAttr2());
  EXPECT_EQ(a.ownEmphasisAttr3(), b.ownEmphasisAttr3());
  EXPECT_EQ(a.ownStatusAttr(), b.ownStatusAttr());
  EXPECT_EQ(a.customMenuAttr(), b.customMenuAttr());
  EXPECT_EQ(a.customMenuHighlightAttr(), b.customMenuHighlightAttr());
  EXPECT_EQ(a.title(), b.title());
  ASSERT_EQ(a.titleLineCount(), b.titleLineCount());
  for (int i = 1; i <= a.titleLineCount(); ++i) EXPECT_EQ(a.titleLine(i), b.titleLine(i)) << "banner line " << i;
  EXPECT_EQ(a.menuStyle(), b.menuStyle());
  ASSERT_EQ(a.menuEntryCount(), b.menuEntryCount());
  for (int i = 1; i <= a.menuEntryCount(); ++i) EXPECT_EQ(a.menuEntry(i), b.menuEntry(i)) << "menu entry " << i;
  ASSERT_EQ(a.sectionCount(), b.sectionCount());
  for (int i = 1; i <= a.sectionCount(); ++i) EXPECT_EQ(a.sectionStart(i), b.sectionStart(i)) << "section " << i;
  EXPECT_EQ(a.packed() != 0, b.packed() != 0);
  ASSERT_EQ(a.infoLineCount(), b.infoLineCount());
  for (int i = 1; i <= a.infoLineCount(); ++i) EXPECT_EQ(a.infoLine(i), b.infoLine(i)) << "information line " << i;
  EXPECT_EQ(a.outputPermission(), b.outputPermission());
  EXPECT_EQ(a.maxMarkedLines(), b.maxMarkedLines());
  EXPECT_EQ(a.hiddenChar(), b.hiddenChar());
  EXPECT_EQ(a.menuScreenFlag() != 0, b.menuScreenFlag() != 0);
  EXPECT_EQ(a.lineCount(), b.lineCount());
  EXPECT_EQ(a.menuScreenLines(), b.menuScreenLines());
}

// Line by line: the decoded bytes, the runs, and the shape the screen sees.
void ExpectSameLines(const Document& a, const Document& b) {
  const LineDecoder da(a);
  const LineDecoder db(b);
  for (int n = 1; n <= a.storedLineCount() && n <= b.storedLineCount(); ++n) {
    EXPECT_EQ(StoredLineText(a, n), StoredLineText(b, n)) << "line " << n;
    std::string errorA;
    std::string errorB;
    EXPECT_EQ(StoredPictureLine(a, n, errorA), StoredPictureLine(b, n, errorB)) << "line " << n;
    const LineShape sa = ScreenShape(da.Line(n), a.packed() != 0);
    const LineShape sb = ScreenShape(db.Line(n), b.packed() != 0);
    EXPECT_EQ(sa.pictureLine(), sb.pictureLine()) << "line " << n;
    EXPECT_EQ(sa.hiddenPrefix, sb.hiddenPrefix) << "line " << n;
    if (n <= a.lineCount()) {
      EXPECT_EQ(da.FetchLine(n, true).str(), db.FetchLine(n, true).str()) << "line " << n;
    }
  }
}

TEST(RandomRoundTrip, BuildOfDumpShowsWhatTheDocumentShows) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const LoadResult original = LoadPayload(EncodePayload(DocumentMaker(seed).Make()));
    ASSERT_TRUE(original.document) << original.error;
    const DecompileResult dumped = Decompile(*original.document);
    ASSERT_TRUE(dumped.manuscript) << dumped.error;
    EXPECT_TRUE(dumped.notes.empty()) << dumped.notes.front();
    const testing::Built rebuilt = testing::BuildText(*dumped.manuscript);
    ASSERT_TRUE(rebuilt.document) << rebuilt.error << "\n" << *dumped.manuscript;
    ExpectSameSettings(*original.document, *rebuilt.document);
    ExpectSameLines(*original.document, *rebuilt.document);
    // And the canonical form is a fixed point.
    EXPECT_EQ(*Decompile(*rebuilt.document).manuscript, *dumped.manuscript);
  }
}

}  // namespace
}  // namespace selfdoc::authoring
