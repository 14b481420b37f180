#include "search/text_search.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/video.h"
#include "search/folded_match.h"
#include "search/hit_placement.h"
#include "search/search_progress.h"
#include "search/utf8_folded_match.h"

namespace selfdoc {

namespace {

using namespace search_progress;

constexpr int kProgressColumn = 13;  // between the brackets
// The figure goes to the terminal at most this often: a search that ends
// sooner spends no time showing it.
constexpr long long kProgressShownEvery = 100;
// The hit's line stands on this text row (screen row 12) once it is far
// enough down the manuscript, where the window holds that row.
constexpr int kHitTextRow = 11;

// The text row the hit's line stands on: row 11 of the window where the
// window holds it, else the window's middle row, so that the hit is shown at
// every height.
int HitTextRow(int screenRows) {
  const int textRows = std::max(1, screenRows - 2);
  return textRows >= kHitTextRow ? kHitTextRow : (textRows + 1) / 2;
}

}  // namespace

void TextSearch::RepeatSearch() {
  if (state.searchText.empty()) return;
  state.repeatSearch = true;
  FindText();
  state.repeatSearch = false;
}

void TextSearch::FindText() {
  const ViewerState& v = viewer_.state();
  SearchState& s = state;
  if (!s.repeatSearch) {
    const std::optional<LineText> typed = viewer_.AskLine("Text to find: ", s.searchText, PromptText());
    if (!typed) return;  // AskLine has redrawn the status line
    s.searchText.assign(*typed);
    Remember(s.searchText);
    s.searchPattern.assign(Keyboard::UpperCase(s.searchText));
    UseText(false);  // n and N after F look for F's text as F does
    const bool scopeChosen = AskScope();
    s.searchFirst = s.globalSearch ? 1 : viewer_.SectionFirstLine();
    s.searchLast = s.globalSearch ? v.lineCount : viewer_.SectionLastLine();
    if (!scopeChosen) {
      viewer_.DrawTitleAndStatus();
      return;
    }
  }

  // F and R paint their hit alone, as they always have.
  if (s.lit) {
    s.lit = false;
    viewer_.DrawWindow();
  }
  viewer_.UpdateMark();
  s.searchLine = s.repeatSearch && s.searchResume != 0 ? s.searchResume : s.searchFirst;
  int pos = 0;
  int length = 0;
  {
    // The search line owns the status row, and a resize draws it again; it
    // reaches the terminal with the first figure, so a quick search spends
    // no time showing it.
    const StatusNotice searching(viewer_, kSearchingLine, v.messageAttr, false);
    progressShownAt_ = viewer_.port().clock().Milliseconds();
    pos = SearchLines(length);
  }
  if (pos < 0) return;
  if (pos > 0) {
    ShowHit(s.searchLine - 1, pos, length, s.hitAttr);
  } else {
    ShowFailure();
  }
  viewer_.DrawTitleAndStatus();
}

std::string TextSearch::UseText(bool smartCase) {
  state.smartCase = smartCase;
  state.counted = false;
  return matcher_.Prepare(state.searchText, smartCase, Utf8Text());
}

void TextSearch::ShowProblem(std::string_view message) {
  viewer_.ClearStatusRow();
  viewer_.port().WriteCentered(1, ScreenGrid::kColumns, viewer_.state().screenRows, 14, 0, message);
  viewer_.port().Present();
  viewer_.port().clock().Delay(kFailureMilliseconds);
}

void TextSearch::ShowFailure() {
  viewer_.ClearStatusRow();
  ReportSearchFailure();
  viewer_.port().Present();  // the message stands while the program waits
  viewer_.port().clock().Delay(kFailureMilliseconds);
}

bool TextSearch::AskScope() {
  const char current = state.globalSearch ? 'G' : 'L';
  const Answer answer =
      viewer_.AskQuestion(" <G>lobal or <L>ocal search? ", current, "GL\x1b", viewer_.state().messageAttr);
  if (answer) state.globalSearch = *answer == 'G';
  viewer_.UseTextAttr();
  return answer.has_value();
}

int TextSearch::SearchLines(int& length) {
  SearchState& s = state;
  const bool utf8 = Utf8Text();
  length = static_cast<int>(s.searchText.size());
  // F and R fold case always, whatever / or ? set the matcher to.
  Utf8FoldedPattern folded;
  if (utf8) folded.Set(s.searchText);
  ViewerPort& port = viewer_.port();
  bool firstPass = true;
  for (;;) {
    if (s.searchLine > s.searchLast) return 0;
    if (s.searchLine % kPollLines == 0 && !(firstPass && s.repeatSearch)) {
      // A resize waiting here is followed at once; the search goes on.
      if (port.PollKey() == KeyCode{key::kEsc, false}) {
        viewer_.DrawTitleAndStatus();
        viewer_.DrawWindow();
        return -1;
      }
      ShowProgress();
    }
    firstPass = false;
    // Decoded whole into one buffer: a long line is searched to its end.
    const std::string_view line = searchLine_.Decode(s.searchLine, false);
    ++s.searchLine;
    if (utf8) {
      // Unicode's folding: a match may be longer or shorter than the text.
      if (const std::optional<Utf8FoldedPattern::Found> found = folded.FindFrom(line, 0)) {
        length = static_cast<int>(found->length);
        return static_cast<int>(found->index + 1);
      }
      continue;
    }
    if (const std::size_t pos = FindFolded(s.searchPattern, line); pos > 0) {
      return static_cast<int>(pos);
    }
  }
}

void TextSearch::ShowProgress() {
  const SearchState& s = state;
  // A repeat may start before the range it searches (from a hit of an earlier
  // search): the figure does not go below 0.
  // Rounded to the nearest whole per cent, halves up, in integers.
  const long long done = std::max(0LL, static_cast<long long>(s.searchLine) - s.searchFirst);
  const long long range = std::max(1LL, static_cast<long long>(s.searchLast) - s.searchFirst + 1);
  ShowProgressFigure(static_cast<long>((200 * done + range) / (2 * range)));
}

void TextSearch::ShowProgressFigure(long percent) {
  ViewerPort& port = viewer_.port();
  port.PutString(kProgressColumn, viewer_.state().screenRows, viewer_.state().messageAttr,
                         Viewer::FormatNumber(percent, 3) + "%");
  const long long now = viewer_.port().clock().Milliseconds();
  if (now - progressShownAt_ >= kProgressShownEvery) {
    port.Present();
    progressShownAt_ = now;
  }
}

void TextSearch::ShowHit(int h, int pos, int length, TextAttr attr) {
  const ViewerState& v = viewer_.state();
  SearchState& s = state;
  s.searchResume = h + 1;
  s.hitLine = h;
  s.hitPos = pos;
  s.hitLength = length;
  const int hitTextRow = HitTextRow(v.screenRows);
  const int firstLine = h + 1 > hitTextRow ? h - (hitTextRow - 1) : 1;
  const int row = h - firstLine + 2;
  s.searchLine = row;

  const Document& image = viewer_.document();
  ViewerPort& port = viewer_.port();
  const HitPlacement placement(viewer_.decoder(), h, static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(length),
                               image.hiddenChar(), image.leftMargin(), port.TextWindowColumns());
  viewer_.ShowAt(firstLine, placement.OffsetToShow(v.columnOffset, viewer_.ColumnOffsetLimit(h, h)));
  // The painting lasts until the row is next drawn. A window too small to
  // hold the hit's row shows no hit.
  if (row > v.screenRows - 1) return;
  for (const int column : placement.columns()) {
    if (const int x = placement.ScreenColumn(column, v.columnOffset); x > 0) port.PutWindowAttr(x, row, attr);
  }
}

void TextSearch::ReportSearchFailure() {
  const bool repeat = state.repeatSearch;
  const std::string_view message = state.globalSearch
                                       ? (repeat ? "- Repeat (global) search unsuccessful -" : "- Global search unsuccessful -")
                                       : (repeat ? "- Repeat (local) search unsuccessful -" : "- Local search unsuccessful -");
  viewer_.port().WriteCentered(1, ScreenGrid::kColumns, viewer_.state().screenRows, 14, 0, message);
}

}  // namespace selfdoc
