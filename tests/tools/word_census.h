#pragma once
// The words a reader sees, to tell whether a document kept them: the words
// of a Markdown file as a forge renders it (cmark-gfm's HTML, raw HTML let
// through, read back by an HTML5 parser without its scripts, styles and
// comments), and the words of a manuscript's text lines. Both sides are
// transliterated to ASCII and cut at every character that is not a letter
// or digit, so that "João" and "Joao" are one word and "?" is none.

#include <map>
#include <string>
#include <string_view>

namespace selfdoc::testing {

using WordCounts = std::map<std::string, int>;

WordCounts RenderedWords(std::string_view markdown);
// The words of UTF-8 text.
WordCounts TextWords(std::string_view utf8);

// The words of a manuscript's body: its text lines, their markup left out.
struct ManuscriptCensus {
  WordCounts words;
  int linesWiderThanScreen = 0;  // the left margin included
};
ManuscriptCensus CensusOfManuscript(std::string_view manuscript);

// How many of the words of seen are missing from kept (a word twice in seen
// and once in kept counts once).
int WordsLost(const WordCounts& seen, const WordCounts& kept);

}  // namespace selfdoc::testing
