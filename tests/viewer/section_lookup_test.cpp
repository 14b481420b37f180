// The section a line is in, where a document has more sections than a
// classic one: found by halving, it must be the one the viewer's scan finds.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "document/document_content.h"
#include "support/version2_fixture.h"
#include "viewer/section_lookup.h"

namespace selfdoc {
namespace {

// Sections starting at the given lines of a document of lineCount lines.
Document WithSections(int lineCount, const std::vector<int>& starts) {
  DocumentContent content;
  content.title = "Sections";
  fixtures::AddLines(content, lineCount);
  content.sectionStarts = starts;
  for (std::size_t i = 0; i < starts.size(); ++i) content.menuEntries.push_back({"S" + std::to_string(i + 1), 1});
  return fixtures::BuildVersion2(content);
}

// The last section whose start is at or before line, by looking at each.
int Scanned(const Document& d, int line) {
  int found = 0;
  for (int i = 1; i <= d.sectionCount(); ++i) {
    if (d.sectionStart(i) <= line) found = i;
  }
  return found;
}

TEST(ManySectionsAt, FindsTheSectionAScanFindsOnEveryLine) {
  // Uneven gaps, a first section below line 1, and the last section on the
  // last line.
  std::vector<int> starts;
  for (int i = 0, line = 3; i < 400; ++i, line += 1 + (i * 7) % 5) starts.push_back(line);
  const int lineCount = starts.back();
  const Document d = WithSections(lineCount, starts);
  for (int line = 1; line <= lineCount; ++line) {
    SCOPED_TRACE(line);
    ASSERT_EQ(ManySectionsAt(d, line), std::optional<int>(Scanned(d, line)));
  }
}

TEST(ManySectionsAt, LeavesAClassicCountOfSectionsToTheScan) {
  std::vector<int> starts;
  for (int i = 1; i <= kScannedSections; ++i) starts.push_back(i * 2);
  const Document d = WithSections(kScannedSections * 2, starts);
  EXPECT_EQ(ManySectionsAt(d, 50), std::nullopt);
}

}  // namespace
}  // namespace selfdoc
