#pragma once
// What a search looks for in a decoded line: a text without regard to the
// case of a..z (F, and / ? for a text with no capital letter), a text as
// typed (/ ? for one with a capital), or a regular expression (/ ? for a
// text starting with "re:", its case likewise by its capitals). A regular
// expression runs with limits on its work and memory per match, so that no
// pattern can hold the viewer: a match that passes them ends the search.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "search/utf8_folded_match.h"

namespace selfdoc {

class Matcher {
 public:
  Matcher();
  ~Matcher();
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

  // The marker that makes a directed search's text a regular expression.
  static constexpr std::string_view kPatternMarker = "re:";
  // Whether this viewer was built with regular expressions.
  static bool PatternsBuiltIn();

  // Sets what is looked for from text as the reader typed it: folded
  // always when smartCase is off (F's way); else by the rules above. An
  // empty string when it is ready, else what is wrong (a bad pattern, or
  // patterns not built in). In a UTF-8 document (utf8) text and lines are
  // UTF-8: the folded comparison is Unicode's simple case folding, any
  // capital letter (not only A..Z) makes the text exact, and a pattern reads
  // code points with Unicode's properties.
  std::string Prepare(std::string_view text, bool smartCase, bool utf8 = false);

  struct Found {
    std::size_t pos;     // from 1
    std::size_t length;  // at least 1
  };
  // The leftmost match that starts at index from (from 0) or later.
  std::optional<Found> FindFrom(std::string_view line, std::size_t from);
  // The rightmost match that starts at an index in first..limit - 1.
  std::optional<Found> LastIn(std::string_view line, std::size_t first, std::size_t limit);
  // A pattern passed its limits in the last FindFrom or LastIn; it found
  // nothing there.
  bool overLimit() const { return overLimit_; }

  // The most steps and memory one match of a pattern may take.
  static constexpr unsigned kMatchLimit = 1000000;
  static constexpr unsigned kHeapLimitKiB = 16384;

 private:
  enum class Kind { kFolded, kExact, kPattern };
  struct Compiled;
  Kind kind_ = Kind::kFolded;
  std::string text_;  // folded: a..z made capital; exact: as typed
  bool utf8_ = false;
  Utf8FoldedPattern utf8Folded_;  // the folded comparison of a UTF-8 document
  std::unique_ptr<Compiled> compiled_;
  bool overLimit_ = false;
};

}  // namespace selfdoc
