#pragma once
// The search's comparison for a UTF-8 document: a pattern and a line compared
// code point by code point after Unicode's simple case folding (A and a, Σ σ
// and ς, ẞ and ß alike). A match may take a different number of bytes in the
// line than in the pattern (ẞ is three bytes, ß two), so its length is the
// line's.
//
// Speed: the line is never folded as a whole. The places where the pattern's
// first code point stands, in any of the forms that fold to it, are found
// with the library's search for bytes, and only there is the rest compared.
// An ASCII pattern in a line that holds neither the Kelvin sign nor ſ (the
// only code points beyond ASCII that fold to ASCII, k and s) is looked for as
// a classic document's is, by memchr on its first letter's two cases.
// Nor is any character of the line folded: each of the pattern's code
// points is held in every form that folds to it, and the line's bytes are
// compared with those forms.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

// Every code point other than c whose simple case folding is c (K, k's
// Kelvin sign, for k; Σ and ς for σ); empty for most.
const std::vector<char32_t>& CodePointsFoldingTo(char32_t c);

class Utf8FoldedPattern {
 public:
  // text as the reader typed it (UTF-8).
  void Set(std::string_view text);
  bool empty() const { return folded_.empty(); }

  struct Found {
    std::size_t index;   // from 0
    std::size_t length;  // bytes of the line, at least 1
  };
  // The leftmost match that starts at byte from (from 0) or later.
  std::optional<Found> FindFrom(std::string_view line, std::size_t from) const;

 private:
  // The length in bytes of the match of the whole pattern at line[at], 0 when
  // there is none.
  std::size_t MatchAt(std::string_view line, std::size_t at) const;

  std::vector<char32_t> folded_;  // the pattern's code points, folded
  // For each, every code point that folds to it (itself first), in UTF-8.
  std::vector<std::vector<std::string>> forms_;
  std::string asciiCapitals_;       // the fast path's pattern (A..Z capital); empty when it does not apply
};

}  // namespace selfdoc
