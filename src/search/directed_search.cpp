// The directed searches of / and ?, n and N: a text asked with a history,
// looked for forward or backward from the match shown (or the window's first
// line) once round the whole manuscript, each match in a line in turn.

#include <algorithm>
#include <string>
#include <string_view>

#include "screen/keyboard.h"
#include "search/folded_match.h"
#include "search/search_progress.h"
#include "search/text_search.h"

namespace selfdoc {

namespace {

using namespace search_progress;

constexpr std::string_view kForwardPrompt = "Text to find: ";
constexpr std::string_view kBackwardPrompt = "Text to find backward: ";

}  // namespace

void TextSearch::Remember(std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string>& history = state.history;
  std::erase(history, std::string(text));
  history.emplace_back(text);
  if (history.size() > kHistoryLength) history.erase(history.begin());
}

std::optional<LineText> TextSearch::AskWithHistory(std::string_view prompt) {
  const std::vector<std::string>& history = state.history;
  std::string offered(state.searchText.view());
  // The place in the history of the text offered: past its end for a text
  // of its own, on the newest entry when that is the text offered.
  std::size_t place = history.size();
  if (!history.empty() && history.back() == offered) place = history.size() - 1;
  for (;;) {
    const LineEditResult typed = viewer_.AskLineEnded(prompt, offered);
    if (typed.exitKey == KeyCode{key::kEsc, false}) return std::nullopt;
    if (typed.exitKey == Extended(scan::kUp)) {
      if (place > 0) --place;
    } else if (typed.exitKey == Extended(scan::kDown)) {
      if (place < history.size()) ++place;
    } else {
      return typed.text;
    }
    offered = place < history.size() ? history[place] : std::string();
  }
}

void TextSearch::FindDirected(Direction direction) {
  const std::optional<LineText> typed =
      AskWithHistory(direction == Direction::kForward ? kForwardPrompt : kBackwardPrompt);
  if (!typed) return;  // AskLine has redrawn the status line
  if (typed->empty()) {
    PutOutLights();  // an empty search ends the lighting
    return;
  }
  SearchState& s = state;
  s.searchText.assign(*typed);
  Remember(s.searchText);
  s.searchPattern.assign(Keyboard::UpperCase(s.searchText));
  SearchDirected(direction);
}

void TextSearch::RepeatDirected(Direction direction) {
  if (state.searchText.empty()) return;
  state.repeatSearch = true;
  SearchDirected(direction);
  state.repeatSearch = false;
}

void TextSearch::SearchDirected(Direction direction) {
  SearchState& s = state;
  const ViewerState& v = viewer_.state();
  // The directed searches look through the whole manuscript; a repeat with
  // R after them does as well.
  s.globalSearch = true;
  s.searchFirst = 1;
  s.searchLast = v.lineCount;
  viewer_.UpdateMark();
  bool cancelled = false;
  std::optional<Match> hit;
  {
    const StatusNotice searching(viewer_, kSearchingLine, v.messageAttr, false);
    progressShownAt_ = viewer_.port().clock().Milliseconds();
    hit = SearchRound(direction, cancelled);
  }
  if (cancelled) {
    viewer_.DrawTitleAndStatus();
    viewer_.DrawWindow();
    return;
  }
  if (hit) {
    s.lit = true;
    ShowHit(hit->line, hit->pos, s.currentHitAttr);
    viewer_.DrawTitleAndStatus();
    // The hit is on the terminal before the matches are counted.
    viewer_.port().Present();
    CountMatches();
    viewer_.RefreshPosition();
    return;
  }
  if (s.lit) {
    s.lit = false;  // the matches of the text before are lit no more
    viewer_.DrawWindow();
  }
  ShowFailure();
  viewer_.DrawTitleAndStatus();
}

std::optional<TextSearch::Match> TextSearch::SearchRound(Direction direction, bool& cancelled) {
  const SearchState& s = state;
  const ViewerState& v = viewer_.state();
  const int lines = v.lineCount;
  if (lines <= 0) return std::nullopt;
  // The origin: the match shown while its line is in the window, else the
  // start of the window's first line.
  const bool fromHit = s.hitLine >= v.firstLine && s.hitLine <= viewer_.LastVisibleLine() && s.hitPos > 0;
  const int originLine = fromHit ? s.hitLine : std::clamp(v.firstLine, 1, lines);
  // The index (from 0) in the origin's line that divides the matches before
  // it from those after: forward, a match starting past the shown one's
  // start; backward, one starting before it.
  const std::size_t split =
      !fromHit ? 0 : static_cast<std::size_t>(direction == Direction::kForward ? s.hitPos : s.hitPos - 1);
  const bool forward = direction == Direction::kForward;
  ViewerPort& port = viewer_.port();
  char buffer[LineDecoder::kDecodeRoom];
  // Step k is the origin's line at 0 and lines, the k-th line after (or
  // before) it in between, going round the manuscript's end.
  for (int k = 0; k <= lines; ++k) {
    if (k > 0 && k % kPollLines == 0) {
      if (port.PollKey() == KeyCode{key::kEsc, false}) {
        cancelled = true;
        return std::nullopt;
      }
      ShowProgressFigure((200L * k + lines) / (2L * lines));
    }
    const int offset = forward ? k : -k;
    const int n = ((originLine - 1 + offset) % lines + lines) % lines + 1;
    const std::size_t length = viewer_.decoder().DecodeLine(n, false, buffer);
    const std::string_view line(buffer, length);
    std::size_t pos = 0;
    if (k == 0) {
      pos = forward ? FindFoldedFrom(s.searchPattern, line, split) : FindFoldedLastIn(s.searchPattern, line, 0, split);
    } else if (k == lines) {
      // Back at the origin's line: the part the first step left out.
      if (forward) {
        pos = FindFoldedFrom(s.searchPattern, line, 0);
        if (pos > split) pos = 0;  // it starts at split or later
      } else {
        pos = FindFoldedLastIn(s.searchPattern, line, split, line.size());
      }
    } else {
      pos = forward ? FindFoldedFrom(s.searchPattern, line, 0) : FindFoldedLastIn(s.searchPattern, line, 0, line.size());
    }
    if (pos > 0) return Match{n, static_cast<int>(pos)};
  }
  return std::nullopt;
}

}  // namespace selfdoc
