#pragma once
// Find and repeat on the scripted backend: a viewer with its first page shown
// and F, R, Enter and Ctrl-L bound as the frame binds them.

#include <memory>
#include <string>
#include <vector>

#include "support/image_builder.h"
#include "support/viewer_harness.h"

namespace selfdoc::search_fixture {

inline std::unique_ptr<ViewerHarness> Searching(const fixtures::FixtureDocument& doc,
                                                const HarnessOptions& options = {}) {
  auto h = std::make_unique<ViewerHarness>(doc.BuildBlocks(), options);
  h->BindSearchCommands();
  h->ShowFirstPage();
  return h;
}

// F, the text, Enter, then the scope answer (G, L, Enter or Esc). Keys
// queued after it are not seen by the search's polls unless keysWait.
inline void Find(ViewerHarness& h, const std::string& text, std::uint8_t scope = 'G', bool keysWait = false) {
  h.Key('F').Text(text).Enter().Key(scope);
  if (!keysWait) h.scripted.keys.PushPause();
}

// The columns of row y painted in the hit colour.
inline std::vector<int> HitColumns(ViewerHarness& h, int y) {
  std::vector<int> columns;
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
    if (h.AttrAt(x, y) == h.search.state.hitAttr) columns.push_back(x);
  }
  return columns;
}

// The characters of row y in those columns.
inline std::string HitText(ViewerHarness& h, int y) {
  std::string text;
  for (const int x : HitColumns(h, y)) text.push_back(static_cast<char>(h.Cell(x, y).ch));
  return text;
}

// n lines "Line 1" .. with word appended to the lines in words.
inline fixtures::FixtureDocument LinesWith(int count, const std::vector<std::pair<int, std::string>>& words) {
  fixtures::FixtureDocument doc;
  doc.AddLines(count);
  for (const auto& [line, text] : words) doc.lines[static_cast<std::size_t>(line - 1)] += " " + text;
  return doc;
}

}  // namespace selfdoc::search_fixture
