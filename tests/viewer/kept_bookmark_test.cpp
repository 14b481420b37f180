// The bookmark kept from one run to the next, on the scripted backend with a
// store in memory: S keeps it for the document's checksum, and Ctrl-S in a
// later run of the same document goes there.

#include <gtest/gtest.h>

#include <string>

#include "document/block_writer.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

constexpr std::uint32_t kDocument = 0x1234abcd;
constexpr std::uint32_t kOtherDocument = 0x0badf00d;

// Builds the fixture and the expected row alike, so the two cannot drift apart.
std::string LineText(int n) { return "line " + std::to_string(n) + " of the fixture"; }

DocumentBlocks Lines(int count) {
  BlockWriter writer;
  for (int i = 1; i <= count; ++i) EXPECT_EQ(writer.addLine(LineText(i)), WriteResult::kOk);
  return std::move(writer).Take();
}

// A run of a 100-line document with the checksum, its store holding kept.
struct ViewerRun {
  // The checksum and the store are put in place before the first page is shown, since together
  // they decide which bookmark the run can go to.
  ViewerRun(std::uint32_t checksum, const std::map<std::uint32_t, StoredBookmark>& kept) : h(Lines(100)) {
    h.document.setPayloadChecksum(checksum);
    h.scripted.bookmarks.kept = kept;
    h.ShowFirstPage();
  }
  // Fails the test if a key ended the run before the script ran out.
  void Keys() { EXPECT_EQ(h.Dispatch().kind, RunOutcome::Kind::kScriptExhausted) << h.Dump(); }
  ViewerHarness h;
};

TEST(KeptBookmark, SetInOneRunIsUsedInTheNext) {
  ViewerRun first(kDocument, {});
  first.h.Extended(scan::kPgDn).ExtendedKeys(scan::kRight, 5).Key('S');
  first.Keys();
  EXPECT_EQ(first.h.scripted.bookmarks.kept.at(kDocument), (StoredBookmark{23, 5}));

  ViewerRun next(kDocument, first.h.scripted.bookmarks.kept);
  next.h.Key(key::kCtrlS);
  next.Keys();
  EXPECT_EQ(next.h.state().firstLine, 23);
  EXPECT_EQ(next.h.state().windowTop, 22);
  EXPECT_EQ(next.h.state().columnOffset, 5);
  // Five columns are hidden and the mark covers the sixth, so the row is the mark followed by "3
  // of the fixture".
  EXPECT_EQ(next.h.Row(2), "\u00ab" + LineText(23).substr(6)) << next.h.Dump();
  EXPECT_EQ(next.h.scripted.bookmarks.keepCount, 0) << "nothing written where S was not pressed";
}

TEST(KeptBookmark, TwoDocumentsAreKeptApart) {
  const std::map<std::uint32_t, StoredBookmark> kept = {{kDocument, {23, 0}}, {kOtherDocument, {45, 2}}};
  for (const auto& [checksum, line] : {std::pair{kDocument, 23}, std::pair{kOtherDocument, 45}}) {
    ViewerRun run(checksum, kept);
    run.h.Key(key::kCtrlS);
    run.Keys();
    EXPECT_EQ(run.h.state().firstLine, line);
  }
  ViewerRun unknown(0x5555aaaa, kept);
  // PgDn comes first so that staying at 23 can be told from a jump to the top.
  unknown.h.Extended(scan::kPgDn).Key(key::kCtrlS);
  unknown.Keys();
  EXPECT_EQ(unknown.h.state().firstLine, 23) << "no bookmark: Ctrl-S does nothing";
  EXPECT_EQ(unknown.h.state().bookmarkLine, 0);
}

TEST(KeptBookmark, OneThatDoesNotFitTheDocumentIsPassedOver) {
  for (const StoredBookmark& bad : {StoredBookmark{101, 0}, StoredBookmark{0, 0}, StoredBookmark{10, 194},
                                    StoredBookmark{10, -1}}) {
    ViewerRun run(kDocument, {{kDocument, bad}});
    run.h.Extended(scan::kPgDn).Key(key::kCtrlS);
    run.Keys();
    EXPECT_EQ(run.h.state().firstLine, 23) << bad.line << " " << bad.columnOffset;
    EXPECT_EQ(run.h.state().columnOffset, 0);
  }
}

TEST(KeptBookmark, EachSReplacesTheKeptOne) {
  ViewerRun run(kDocument, {{kDocument, {60, 0}}});
  run.h.Key('S').Extended(scan::kPgDn).Key('S');
  run.Keys();
  EXPECT_EQ(run.h.scripted.bookmarks.kept.at(kDocument), (StoredBookmark{23, 0}));
  EXPECT_EQ(run.h.scripted.bookmarks.keepCount, 2);
}

}  // namespace
}  // namespace selfdoc
