// The run's own settings: they start as the document's, change for this run
// only, and leave the document as it was loaded.

#include <gtest/gtest.h>

#include <string>

#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc {
namespace {

using fixtures::FixtureDocument;

// Gives two menu entries, one for each section, and settings the tests can recognise again in the
// run and in the document.
FixtureDocument TwoEntries() {
  FixtureDocument doc;
  doc.title = "Settings";
  doc.leftMargin = 3;
  doc.colourScheme = 11;
  doc.menuStyle = 5;
  doc.AddSection("Intro", {"a", "b"});
  doc.AddSection("Body", {"c"});
  return doc;
}

// The settings are read straight after construction, before any page is shown.
TEST(RunSettings, StartAsTheDocumentHasThem) {
  ViewerHarness h(TwoEntries().BuildBlocks());
  const RunSettings& settings = h.viewer.state().settings;
  EXPECT_EQ(settings.colourScheme, 11);
  EXPECT_EQ(settings.menuStyle, 5);
  ASSERT_EQ(settings.menuEntryCount(), 2);
  EXPECT_EQ(settings.menuEntry(1), "Intro");
  EXPECT_EQ(settings.menuEntry(2), "Body");
  // Entries are numbered from 1; a number on either side of the range gives an empty string.
  EXPECT_EQ(settings.menuEntry(0), "");
  EXPECT_EQ(settings.menuEntry(3), "");
}

TEST(RunSettings, ChangesStayInTheRunAndTheDocumentKeepsItsOwn) {
  ViewerHarness h(TwoEntries().BuildBlocks());
  h.ShowFirstPage();
  // Alt-C moves the colour scheme on by one, here from 11 to 12, once Dispatch has handled the
  // key.
  h.Extended(scan::kAltC);
  h.Dispatch();
  h.viewer.SetMenuStyle(2);
  h.viewer.SetMenuEntry(1, "Introduction, padded with blanks to beyond forty columns");
  // Numbers outside 1 to 2 change nothing and add no entry, so the count stays at 2.
  h.viewer.SetMenuEntry(0, "ignored");
  h.viewer.SetMenuEntry(3, "ignored");

  const RunSettings& settings = h.viewer.state().settings;
  EXPECT_EQ(settings.colourScheme, 12);
  EXPECT_EQ(settings.menuStyle, 2);
  // An entry is cut to its first 40 characters.
  EXPECT_EQ(settings.menuEntry(1), std::string("Introduction, padded with blanks to beyond forty columns").substr(0, 40));
  EXPECT_EQ(settings.menuEntry(2), "Body");
  EXPECT_EQ(settings.menuEntryCount(), 2);

  EXPECT_EQ(h.document.colourScheme(), 11);
  EXPECT_EQ(h.document.menuStyle(), 5);
  EXPECT_EQ(h.document.menuEntry(1), "Intro");
  EXPECT_EQ(h.document.menuEntryCount(), 2);
  EXPECT_EQ(h.document.leftMargin(), 3);
}

// The section caption on the title line reads the entry as the run keeps it.
TEST(RunSettings, TheSectionCaptionShowsTheRunsEntry) {
  ViewerHarness h(TwoEntries().BuildBlocks());
  h.ShowFirstPage();
  h.viewer.SetMenuEntry(1, "Opening");
  // The title line was drawn with the old entry, so it is refreshed before it is read.
  h.viewer.RefreshPosition();
  EXPECT_NE(h.Row(1).find("\u00a7-Opening"), std::string::npos) << h.Dump();
  // The document's title is "Settings", so "Intro" could only come from the old caption.
  EXPECT_EQ(h.Row(1).find("Intro"), std::string::npos) << h.Dump();
}

}  // namespace
}  // namespace selfdoc
