#pragma once
// Find and repeat: F asks for a text and a scope (the whole manuscript or the
// current section) and looks for it line by line without regard to the case
// of a..z; R, Enter and Ctrl-L look again from the line after the last hit.
// A hit brings its line to the twelfth screen row (or its own row near the
// top; the window's middle row where the window ends above row 12) and
// paints the found characters where the window shows them.
//
// The directed searches, as a pager has them: / and ? ask for a text (Up and
// Down in the prompt recall earlier ones) and look forward or backward
// through the whole manuscript from the match shown, or from the window's
// first line, going round its end once; n and N look again forward and
// backward. Their hit is shown as F shows its.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keyboard.h"
#include "search/matcher.h"
#include "search/search_state.h"
#include "viewer/viewer.h"
#include "viewer/whole_line.h"

namespace selfdoc {

class TextSearch {
 public:
  explicit TextSearch(Viewer& viewer) : viewer_(viewer), searchLine_(viewer.decoder()), paintLine_(viewer.decoder()) {}
  TextSearch(const TextSearch&) = delete;
  TextSearch& operator=(const TextSearch&) = delete;

  SearchState state;

  // Asks the questions (unless repeatSearch is set), searches, and shows the
  // hit or the failure message.
  void FindText();
  // The last search again, without questions; nothing while searchText is
  // empty.
  void RepeatSearch();

  enum class Direction { kForward, kBackward };
  // / and ?: ask for a text, then search in direction.
  void FindDirected(Direction direction);
  // n and N: the last text again in direction; nothing while none is set.
  void RepeatDirected(Direction direction);

  // While the matches are lit: paints them over line n as drawn on screen
  // row r; the status line's note ("3 of 17"); Esc's putting them out (true
  // when they were lit).
  void PaintMatches(int n, int r);
  std::string MatchNote();
  bool PutOutLights();

  // The most texts the history keeps.
  static constexpr std::size_t kHistoryLength = 50;

 private:
  // The prompt of / and ?: the text typed, nullopt on Esc. onChange sees
  // each text typed or recalled.
  std::optional<LineText> AskWithHistory(std::string_view prompt, const Keyboard::TextChanged& onChange);
  void Remember(std::string_view text);
  struct Match {
    int line;
    int pos;
    int length;
  };
  // Where a directed search begins: a line, and the index (from 0) in it
  // from which a forward search takes matches and before which a backward
  // one does.
  struct Origin {
    int line;
    std::size_t forwardSplit;
    std::size_t backwardSplit;
  };
  // The match shown while its line is in the window, else the window's
  // first line from its start.
  Origin OriginNow() const;
  // The search and the window as a prompt found them, to go back to.
  struct Before {
    LineText searchText;
    LineText searchPattern;
    int hitLine;
    int hitPos;
    int searchResume;
    int searchLine;
    bool lit;
    bool smartCase;
    int firstLine;
    int columnOffset;
  };
  Before BeforeNow() const;
  void GoBackTo(const Before& before);
  // The window at the first match of text as it is typed, or as before.
  void Preview(Direction direction, const Origin& origin, const Before& before, std::string_view text);
  // The search from origin in direction once round the manuscript: the hit,
  // nullopt when there is none; cancelled is set when Esc ended it. A quiet
  // one reads no keys and shows no progress.
  std::optional<Match> SearchRound(Direction direction, const Origin& origin, bool quiet, bool& cancelled);
  // Searches and shows the hit or the failure; false when Esc ended it.
  bool SearchDirected(Direction direction, const Origin& origin);
  // The percentage figure of the progress line.
  void ShowProgressFigure(long percent);
  // The scope question; sets globalSearch. False when the reader cancelled it.
  bool AskScope();
  // Searches searchLine .. searchLast; pos of the hit (from 1), 0 when there
  // is none, -1 when Esc ended the search. length is set to the hit's length
  // in the line's bytes.
  int SearchLines(int& length);
  // Writes the percentage between the brackets of " Searching (    ) ", and
  // shows the screen when the last showing is long enough ago.
  void ShowProgress();
  // The window moved to the hit in line h, found at pos, drawn and painted.
  void ShowHit(int h, int pos, int length, TextAttr attr);
  // The document's text is UTF-8: the prompts take UTF-8 and the matcher
  // compares code points.
  bool Utf8Text() const { return viewer_.document().encoding() == TextEncoding::kUtf8; }
  FieldText PromptText() const { return Utf8Text() ? FieldText::kUtf8 : FieldText::kCodePage437; }
  // The matcher set for searchText; what is wrong with it, empty when
  // nothing is.
  std::string UseText(bool smartCase);
  // message standing centred on the status row for a while.
  void ShowProblem(std::string_view message);
  // Counts the matches of the pattern in every line, unless counted already.
  void CountMatches();
  void ReportSearchFailure();
  // The failure message, standing for a while.
  void ShowFailure();

  Viewer& viewer_;
  // The lines searched, and the line whose matches are painted (while a
  // search's own line may still be in use).
  WholeLine searchLine_;
  WholeLine paintLine_;
  long long progressShownAt_ = 0;  // clock milliseconds when the screen was last shown during a search
  Matcher matcher_;
  bool overLimit_ = false;  // the last SearchRound stopped at a pattern's limits
};

}  // namespace selfdoc
