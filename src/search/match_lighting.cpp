// Every match in the window lit after a directed search, the one shown last
// set apart, and the count behind the status line's "3 of 17".

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "search/hit_placement.h"
#include "search/text_search.h"

namespace selfdoc {

void TextSearch::PaintMatches(int n, int r) {
  const SearchState& s = state;
  if (!s.lit || s.searchText.empty()) return;
  const ViewerState& v = viewer_.state();
  const Document& image = viewer_.document();
  const std::string_view line = paintLine_.Decode(n, false);
  const std::size_t length = line.size();
  ViewerPort& port = viewer_.port();
  // The line is placed once, when it holds a match, for all its matches.
  std::optional<HitPlacement> placement;
  for (std::optional<Matcher::Found> found = matcher_.FindFrom(line, 0); found;
       found = matcher_.FindFrom(line, found->pos)) {
    if (!placement) placement.emplace(viewer_.decoder(), n, 0, length, image.hiddenChar(), image.leftMargin(),
                                      port.TextWindowColumns());
    const bool current = n == s.hitLine && static_cast<int>(found->pos) == s.hitPos;
    for (std::size_t i = found->pos - 1; i < found->pos - 1 + found->length; ++i) {
      const int column = placement->ColumnOfCharacter(i);
      if (column == 0) continue;
      // A wide character lights both its cells.
      for (int c = column; c < column + placement->WidthOfCharacter(i); ++c) {
        if (const int x = placement->ScreenColumn(c, v.columnOffset); x > 0) {
          port.PutWindowAttr(x, r, current ? s.currentHitAttr : s.hitAttr);
        }
      }
    }
  }
}

bool TextSearch::PutOutLights() {
  if (!state.lit) return false;
  state.lit = false;
  viewer_.DrawWindow();
  viewer_.DrawTitleAndStatus();
  return true;
}

void TextSearch::CountMatches() {
  SearchState& s = state;
  const int lines = viewer_.state().lineCount;
  if (s.counted) return;
  s.matchLines.clear();
  s.matchesBefore.clear();
  int count = 0;
  for (int n = 1; n <= lines; ++n) {
    const std::string_view line = searchLine_.Decode(n, false);
    const int before = count;
    for (std::optional<Matcher::Found> found = matcher_.FindFrom(line, 0); found;
         found = matcher_.FindFrom(line, found->pos)) {
      ++count;
    }
    if (matcher_.overLimit()) return;  // no count for a pattern that costs too much
    if (count > before) {
      s.matchLines.push_back(n);
      s.matchesBefore.push_back(before);
    }
  }
  s.matchCount = count;
  s.counted = true;
}

std::string TextSearch::MatchNote() {
  const SearchState& s = state;
  if (!s.lit || !s.counted || s.matchLines.empty()) return {};
  if (s.hitLine < 1 || s.hitLine > viewer_.state().lineCount) return {};
  const std::string_view line = searchLine_.Decode(s.hitLine, false);
  // The shown match's place: those of the lines before, and those of its
  // own line that start before it, then itself.
  // The lines before it hold the matches counted before the first line with
  // matches at or after it (all of them where there is none).
  const auto next = std::lower_bound(s.matchLines.begin(), s.matchLines.end(), s.hitLine);
  int place = (next == s.matchLines.end() ? s.matchCount : s.matchesBefore[static_cast<std::size_t>(next - s.matchLines.begin())]) + 1;
  for (std::optional<Matcher::Found> found = matcher_.FindFrom(line, 0);
       found && static_cast<int>(found->pos) < s.hitPos; found = matcher_.FindFrom(line, found->pos)) {
    ++place;
  }
  return std::to_string(place) + " of " + std::to_string(s.matchCount);
}

}  // namespace selfdoc
