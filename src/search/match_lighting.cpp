// Every match in the window lit after a directed search, the one shown last
// set apart, and the count behind the status line's "3 of 17".

#include <string>
#include <string_view>

#include "search/folded_match.h"
#include "search/hit_placement.h"
#include "search/text_search.h"

namespace selfdoc {

void TextSearch::PaintMatches(int n, int r) {
  const SearchState& s = state;
  if (!s.lit || s.searchPattern.empty()) return;
  const ViewerState& v = viewer_.state();
  const Document& image = viewer_.document();
  char buffer[LineDecoder::kDecodeRoom];
  const std::size_t length = viewer_.decoder().DecodeLine(n, false, buffer);
  const std::string_view line(buffer, length);
  ViewerPort& port = viewer_.port();
  for (std::size_t pos = FindFoldedFrom(s.searchPattern, line, 0); pos != 0;
       pos = FindFoldedFrom(s.searchPattern, line, pos)) {
    const bool current = n == s.hitLine && static_cast<int>(pos) == s.hitPos;
    const HitPlacement placement(viewer_.decoder(), n, pos - 1, s.searchPattern.size(), image.hiddenChar(),
                                 image.leftMargin());
    for (const int column : placement.columns()) {
      if (const int x = placement.ScreenColumn(column, v.columnOffset); x > 0) {
        port.PutAttrs(x, r, current ? s.currentHitAttr : s.hitAttr, 1);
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
  if (s.countedPattern == s.searchPattern.view() && s.matchesBefore.size() == static_cast<std::size_t>(lines) + 2) {
    return;
  }
  s.countedPattern = s.searchPattern;
  s.matchesBefore.assign(static_cast<std::size_t>(lines) + 2, 0);
  char buffer[LineDecoder::kDecodeRoom];
  int count = 0;
  for (int n = 1; n <= lines; ++n) {
    s.matchesBefore[static_cast<std::size_t>(n)] = count;
    const std::size_t length = viewer_.decoder().DecodeLine(n, false, buffer);
    const std::string_view line(buffer, length);
    for (std::size_t pos = FindFoldedFrom(s.searchPattern, line, 0); pos != 0;
         pos = FindFoldedFrom(s.searchPattern, line, pos)) {
      ++count;
    }
  }
  s.matchesBefore[static_cast<std::size_t>(lines) + 1] = count;
}

std::string TextSearch::MatchNote() const {
  const SearchState& s = state;
  if (!s.lit || s.countedPattern != s.searchPattern.view() || s.matchesBefore.empty()) return {};
  if (s.hitLine < 1 || static_cast<std::size_t>(s.hitLine) + 1 >= s.matchesBefore.size()) return {};
  char buffer[LineDecoder::kDecodeRoom];
  const std::size_t length = viewer_.decoder().DecodeLine(s.hitLine, false, buffer);
  const std::string_view line(buffer, length);
  // The shown match's place: those of the lines before, and those of its
  // own line that start before it, then itself.
  int place = s.matchesBefore[static_cast<std::size_t>(s.hitLine)] + 1;
  for (std::size_t pos = FindFoldedFrom(s.searchPattern, line, 0); pos != 0 && static_cast<int>(pos) < s.hitPos;
       pos = FindFoldedFrom(s.searchPattern, line, pos)) {
    ++place;
  }
  return std::to_string(place) + " of " + std::to_string(s.matchesBefore.back());
}

}  // namespace selfdoc
