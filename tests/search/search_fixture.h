#pragma once
// Find and repeat on the scripted backend: a viewer with its first page shown
// and F, R, Enter and Ctrl-L bound as the frame binds them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/keyboard.h"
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

// The keys of a script: '\r' Enter, '\x1b' Esc, '\x01' and '\x02' the
// extended Up and Down, '|' a pause; every other character is typed as it is.
// The keys after an Enter or a repeat wait until the search ends, as a
// reader's do, so that its polls do not take them.
inline void Type(ViewerHarness& h, const std::string& keys) {
  for (const char k : keys) {
    if (k == '\x01') {
      h.Extended(scan::kUp);
    } else if (k == '\x02') {
      h.Extended(scan::kDown);
    } else if (k == '|') {
      h.scripted.keys.PushPause();
    } else {
      h.Key(static_cast<std::uint8_t>(k));
    }
    if (k == '\r' || k == 'n' || k == 'N') h.scripted.keys.PushPause();
  }
  h.scripted.keys.PushPause();
}

// The columns of row y in attr.
inline std::vector<int> ColumnsIn(ViewerHarness& h, int y, TextAttr attr) {
  std::vector<int> columns;
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
    if (h.AttrAt(x, y) == attr) columns.push_back(x);
  }
  return columns;
}

// The columns of row y painted in the hit colour.
inline std::vector<int> HitColumns(ViewerHarness& h, int y) { return ColumnsIn(h, y, h.search.state.hitAttr); }

// The characters of row y in those columns.
inline std::string HitText(ViewerHarness& h, int y) {
  std::string text;
  for (const int x : HitColumns(h, y)) text.push_back(static_cast<char>(h.Cell(x, y).ch));
  return text;
}

// The figures (" Searching ( n%) ") the status row shows while the keys
// queued are dispatched, each reading of the clock finding 60 ms more: the
// screen is shown at every second poll, that is every 160 lines.
inline std::vector<std::string> FiguresShownWhileSearching(ViewerHarness& h) {
  h.scripted.clock.readStep = 60;
  std::vector<std::string> shown;
  h.scripted.display.onPresent = [&] {
    const std::string row = RowText(h.scripted.display.lastPresented, 25, 1, 18, true);
    if (row.starts_with(" Searching")) shown.push_back(row);
  };
  h.Dispatch();
  h.scripted.display.onPresent = nullptr;
  return shown;
}

// n lines "Line 1" .. with word appended to the lines in words.
inline fixtures::FixtureDocument LinesWith(int count, const std::vector<std::pair<int, std::string>>& words) {
  fixtures::FixtureDocument doc;
  doc.AddLines(count);
  for (const auto& [line, text] : words) doc.lines[static_cast<std::size_t>(line - 1)] += " " + text;
  return doc;
}

}  // namespace selfdoc::search_fixture
