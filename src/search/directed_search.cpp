// The directed searches of / and ?, n and N: a text asked with a history,
// looked for forward or backward from the match shown (or the window's first
// line) once round the whole manuscript, each match in a line in turn.

#include <algorithm>
#include <string>
#include <string_view>

#include "screen/keyboard.h"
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

std::optional<LineText> TextSearch::AskWithHistory(std::string_view prompt, const Keyboard::TextChanged& onChange) {
  const std::vector<std::string>& history = state.history;
  std::string offered(state.searchText.view());
  // The place in the history of the text offered: past its end for a text
  // of its own, on the newest entry when that is the text offered.
  std::size_t place = history.size();
  if (!history.empty() && history.back() == offered) place = history.size() - 1;
  for (;;) {
    const LineEditResult typed = viewer_.AskLineEnded(prompt, offered, onChange, PromptText());
    if (typed.exitKey == KeyCode{key::kEsc, false}) return std::nullopt;
    if (typed.exitKey == Extended(scan::kUp)) {
      if (place > 0) --place;
    } else if (typed.exitKey == Extended(scan::kDown)) {
      if (place < history.size()) ++place;
    } else {
      return typed.text;
    }
    offered = place < history.size() ? history[place] : std::string();
    if (onChange) onChange(offered);
  }
}

TextSearch::Origin TextSearch::OriginNow() const {
  const SearchState& s = state;
  const ViewerState& v = viewer_.state();
  const bool fromHit = s.hitLine >= v.firstLine && s.hitLine <= viewer_.LastVisibleLine() && s.hitPos > 0;
  if (!fromHit) return {std::clamp(v.firstLine, 1, std::max(1, v.lineCount)), 0, 0};
  // Forward, a match starting past the shown one's start; backward, one
  // starting before it.
  return {s.hitLine, static_cast<std::size_t>(s.hitPos), static_cast<std::size_t>(s.hitPos - 1)};
}

TextSearch::Before TextSearch::BeforeNow() const {
  const SearchState& s = state;
  return {s.searchText, s.searchPattern, s.hitLine, s.hitPos, s.searchResume, s.searchLine, s.lit, s.smartCase,
          viewer_.state().firstLine, viewer_.state().columnOffset};
}

void TextSearch::GoBackTo(const Before& before) {
  SearchState& s = state;
  s.searchText = before.searchText;
  s.searchPattern = before.searchPattern;
  s.hitLine = before.hitLine;
  s.hitPos = before.hitPos;
  s.searchResume = before.searchResume;
  s.searchLine = before.searchLine;
  s.lit = before.lit;
  UseText(before.smartCase);
  viewer_.ShowAt(before.firstLine, before.columnOffset);
}

void TextSearch::Preview(Direction direction, const Origin& origin, const Before& before, std::string_view text) {
  SearchState& s = state;
  if (text.empty()) {
    GoBackTo(before);
    return;
  }
  s.searchText.assign(text);
  s.searchPattern.assign(Keyboard::UpperCase(s.searchText));
  if (!UseText(true).empty()) {
    GoBackTo(before);  // not yet a pattern
    return;
  }
  bool cancelled = false;
  const std::optional<Match> hit = SearchRound(direction, origin, true, cancelled);
  if (!hit) {
    GoBackTo(before);  // nowhere: the window as it was
    return;
  }
  s.lit = true;
  ShowHit(hit->line, hit->pos, hit->length, s.currentHitAttr);
}

void TextSearch::FindDirected(Direction direction) {
  const Origin origin = OriginNow();
  const Before before = BeforeNow();
  // The window follows the text as it is typed; Esc takes it back.
  const std::optional<LineText> typed =
      AskWithHistory(direction == Direction::kForward ? kForwardPrompt : kBackwardPrompt,
                     [&](std::string_view text) { Preview(direction, origin, before, text); });
  if (!typed) {
    GoBackTo(before);  // AskLine has redrawn the status line
    return;
  }
  if (typed->empty()) {
    GoBackTo(before);
    PutOutLights();  // an empty search ends the lighting
    return;
  }
  SearchState& s = state;
  s.searchText.assign(*typed);
  Remember(s.searchText);
  s.searchPattern.assign(Keyboard::UpperCase(s.searchText));
  if (const std::string problem = UseText(true); !problem.empty()) {
    GoBackTo(before);
    state.searchText.assign(*typed);  // kept to mend at the next /
    ShowProblem("- Pattern: " + problem + " -");
    viewer_.DrawTitleAndStatus();
    return;
  }
  if (!SearchDirected(direction, origin)) GoBackTo(before);
}

void TextSearch::RepeatDirected(Direction direction) {
  if (state.searchText.empty()) return;
  state.repeatSearch = true;
  SearchDirected(direction, OriginNow());
  state.repeatSearch = false;
}

bool TextSearch::SearchDirected(Direction direction, const Origin& origin) {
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
    hit = SearchRound(direction, origin, false, cancelled);
  }
  if (cancelled) {
    viewer_.DrawTitleAndStatus();
    viewer_.DrawWindow();
    return false;
  }
  if (hit) {
    s.lit = true;
    ShowHit(hit->line, hit->pos, hit->length, s.currentHitAttr);
    viewer_.DrawTitleAndStatus();
    // The hit is on the terminal before the matches are counted.
    viewer_.port().Present();
    CountMatches();
    viewer_.RefreshPosition();
    return true;
  }
  if (s.lit) {
    s.lit = false;  // the matches of the text before are lit no more
    viewer_.DrawWindow();
  }
  if (overLimit_) {
    ShowProblem("- The pattern took too much work: search stopped -");
  } else {
    ShowFailure();
  }
  viewer_.DrawTitleAndStatus();
  return true;
}

std::optional<TextSearch::Match> TextSearch::SearchRound(Direction direction, const Origin& origin, bool quiet,
                                                         bool& cancelled) {
  overLimit_ = false;
  const int lines = viewer_.state().lineCount;
  if (lines <= 0) return std::nullopt;
  const int originLine = origin.line;
  // The index (from 0) in the origin's line that divides the matches before
  // it from those after.
  const bool forward = direction == Direction::kForward;
  const std::size_t split = forward ? origin.forwardSplit : origin.backwardSplit;
  ViewerPort& port = viewer_.port();
  // Step k is the origin's line at 0 and lines, the k-th line after (or
  // before) it in between, going round the manuscript's end.
  for (int k = 0; k <= lines; ++k) {
    // A quiet search (as the reader types) reads no keys and shows nothing.
    if (!quiet && k > 0 && k % kPollLines == 0) {
      if (port.PollKey() == KeyCode{key::kEsc, false}) {
        cancelled = true;
        return std::nullopt;
      }
      ShowProgressFigure(static_cast<long>((200LL * k + lines) / (2LL * lines)));
    }
    const int offset = forward ? k : -k;
    const int n = ((originLine - 1 + offset) % lines + lines) % lines + 1;
    const std::string_view line = searchLine_.Decode(n, false);
    std::optional<Matcher::Found> found;
    if (k == 0) {
      found = forward ? matcher_.FindFrom(line, split) : matcher_.LastIn(line, 0, split);
    } else if (k == lines) {
      // Back at the origin's line: the part the first step left out.
      if (forward) {
        found = matcher_.FindFrom(line, 0);
        if (found && found->pos > split) found.reset();  // it starts at split or later
      } else {
        found = matcher_.LastIn(line, split, line.size());
      }
    } else {
      found = forward ? matcher_.FindFrom(line, 0) : matcher_.LastIn(line, 0, line.size());
    }
    if (matcher_.overLimit()) {
      overLimit_ = true;
      return std::nullopt;
    }
    if (found) return Match{n, static_cast<int>(found->pos), static_cast<int>(found->length)};
  }
  return std::nullopt;
}

}  // namespace selfdoc
