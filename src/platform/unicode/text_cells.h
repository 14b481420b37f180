#pragma once
// How text lies on a terminal's cells: grapheme clusters (a base and the marks
// on it, an emoji with its joiners, modifiers and variation selectors, a flag)
// and the cells each takes, from utf8proc's tables rather than the C
// library's locale, so that a program with no locale files measures as the
// reader's terminal does. Wide characters (East Asian Width W and F, emoji
// presentation) take two cells; combining marks join the cluster before them;
// format characters (the bidi controls, zero-width spaces, the byte order
// mark) take none and are never shown.

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc {

// The cells a code point takes on its own: 0 (a mark, a format character), 1
// or 2. Control characters count 1 (they are shown as pictures).
int CodePointWidth(char32_t c);

// A format or other invisible character that is dropped, never shown: the
// bidi controls, U+200B..U+200F, U+2060..U+206F, U+FEFF, the soft hyphen and
// the like (Unicode's Default_Ignorable_Code_Point). The joiner U+200D and
// the variation selectors are kept inside a cluster, where they mean
// something; on their own they are dropped too.
bool IsIgnorable(char32_t c);

// One grapheme cluster of a text: bytes [begin, end), and its cells (0 for a
// cluster of ignorable characters alone, else 1 or 2).
struct TextCluster {
  std::size_t begin = 0;
  std::size_t end = 0;
  int width = 0;
};

// The clusters of a UTF-8 text one after another; bad bytes are U+FFFD.
class ClusterReader {
 public:
  explicit ClusterReader(std::string_view text) : text_(text) {}
  // The next cluster; false at the end.
  bool Next(TextCluster& cluster);
  std::size_t position() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The cells text takes.
int TextWidth(std::string_view text);

// The longest start of text that takes at most cells, never ending inside a
// cluster: its length in bytes.
std::size_t CutToCells(std::string_view text, int cells);

// As CutToCells, also telling the cells the start takes.
struct CellCut {
  std::size_t bytes = 0;
  int cells = 0;
};
CellCut CutToCellsMeasured(std::string_view text, int cells);

// The cells a terminal that measures code point by code point (as the C
// library's wcwidth does) may give a cluster: the parts of an emoji sequence
// each as wide as alone, a spacing vowel sign one cell.
int CodePointByCodePointWidth(std::string_view cluster);

// The code points of a cluster as a terminal is sent them: the ignorable
// ones left out (a joiner or variation selector only between or after the
// others), bad bytes, C1 controls and the line and paragraph separators as
// U+FFFD, in UTF-8.
std::string ShownCluster(std::string_view cluster);

}  // namespace selfdoc
