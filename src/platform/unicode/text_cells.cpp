#include "platform/unicode/text_cells.h"

#include <utf8proc.h>

#include "platform/unicode/utf8.h"

namespace selfdoc {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsVariationSelector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}
bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool IsPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// Ignorable, but meaningful inside a cluster.
bool KeptInCluster(char32_t c) { return c == kZeroWidthJoiner || IsVariationSelector(c); }

// The width a cluster adds for the code point c, which follows previous in it:
// what comes after a joiner, and a skin-tone modifier, is drawn as one glyph
// with what went before.
int AddedWidth(char32_t previous, char32_t c) {
  if (previous == kZeroWidthJoiner || IsEmojiModifier(c)) return 0;
  return IsIgnorable(c) ? 0 : CodePointWidth(c);
}

}  // namespace

int CodePointWidth(char32_t c) {
  if (c < 0x20 || c == 0x7F) return 1;
  if (c < 0x7F) return 1;
  if (c >= 0x80 && c < 0xA0) return 1;  // C1 controls, shown as U+FFFD
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  // A spacing mark (a Devanagari vowel sign such as U+093F) takes a column
  // of its own in terminals (tmux, xterm, libvterm), where utf8proc gives 0.
  if (width == 0 && utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_MC) return 1;
  return width;
}

bool IsIgnorable(char32_t c) {
  if (c < 0xAD) return false;
  if (c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5) return true;
  if (c >= 0x180B && c <= 0x180F) return true;
  if (c >= 0x200B && c <= 0x200F) return true;
  if (c >= 0x202A && c <= 0x202E) return true;
  if (c >= 0x2060 && c <= 0x206F) return true;
  if (c == 0x3164 || c == 0xFEFF || c == 0xFFA0) return true;
  if (IsVariationSelector(c)) return true;
  if (c >= 0xFFF0 && c <= 0xFFF8) return true;
  if (c >= 0x1BCA0 && c <= 0x1BCA3) return true;
  if (c >= 0x1D173 && c <= 0x1D17A) return true;
  if (c >= 0xE0000 && c <= 0xE0FFF) return true;
  return false;
}

bool ClusterReader::Next(TextCluster& cluster) {
  if (at_ >= text_.size()) return false;
  cluster.begin = at_;
  // Printable ASCII followed by ASCII (or the end) is a cluster of its own:
  // the common case needs no table.
  const auto lead = static_cast<unsigned char>(text_[at_]);
  // A control character stands alone (it is shown as a picture).
  if (lead < 0x20 || lead == 0x7F) {
    cluster.end = ++at_;
    cluster.width = 1;
    return true;
  }
  if (IsPrintableAscii(lead) && (at_ + 1 >= text_.size() || static_cast<unsigned char>(text_[at_ + 1]) < 0x80)) {
    cluster.end = ++at_;
    cluster.width = 1;
    return true;
  }
  DecodedCodePoint decoded = DecodeUtf8At(text_, at_);
  char32_t previous = decoded.ch;
  at_ += decoded.length;
  bool visible = !IsIgnorable(previous);
  int width = visible ? CodePointWidth(previous) : 0;
  utf8proc_int32_t state = 0;
  while (at_ < text_.size()) {
    decoded = DecodeUtf8At(text_, at_);
    if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                         static_cast<utf8proc_int32_t>(decoded.ch), &state)) {
      break;
    }
    width += AddedWidth(previous, decoded.ch);
    visible = visible || !IsIgnorable(decoded.ch);
    previous = decoded.ch;
    at_ += decoded.length;
  }
  cluster.end = at_;
  // Marks with no base before them stand on a blank cell of their own;
  // wider sums (a syllable of conjoining jamo) take the two cells of one
  // wide character.
  cluster.width = !visible ? 0 : width < 1 ? 1 : width > 2 ? 2 : width;
  return true;
}

int TextWidth(std::string_view text) {
  ClusterReader reader(text);
  TextCluster cluster;
  int cells = 0;
  while (reader.Next(cluster)) cells += cluster.width;
  return cells;
}

CellCut CutToCellsMeasured(std::string_view text, int cells) {
  ClusterReader reader(text);
  TextCluster cluster;
  CellCut cut;
  while (reader.Next(cluster)) {
    if (cut.cells + cluster.width > cells) break;
    cut.cells += cluster.width;
    cut.bytes = cluster.end;
  }
  return cut;
}

std::size_t CutToCells(std::string_view text, int cells) { return CutToCellsMeasured(text, cells).bytes; }

int CodePointByCodePointWidth(std::string_view cluster) {
  int cells = 0;
  for (std::size_t at = 0; at < cluster.size();) {
    const DecodedCodePoint decoded = DecodeUtf8At(cluster, at);
    at += decoded.length;
    if (IsIgnorable(decoded.ch)) continue;
    const int width = CodePointWidth(decoded.ch);
    const bool spacingMark = utf8proc_category(static_cast<utf8proc_int32_t>(decoded.ch)) == UTF8PROC_CATEGORY_MC;
    cells += width == 0 && spacingMark ? 1 : width;
  }
  return cells;
}

std::string ShownCluster(std::string_view cluster) {
  std::string out;
  bool anyShown = false;
  for (std::size_t at = 0; at < cluster.size();) {
    const DecodedCodePoint decoded = DecodeUtf8At(cluster, at);
    at += decoded.length;
    const char32_t c = decoded.ch;
    if (IsIgnorable(c) && !(anyShown && KeptInCluster(c))) continue;
    // Controls that would act on the terminal are shown as U+FFFD.
    const bool acts = (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029;
    AppendCodePoint(out, acts ? kReplacementCharacter : c);
    anyShown = true;
  }
  // A joiner left at the end joins nothing.
  while (out.size() >= 3 && out.compare(out.size() - 3, 3, "\xE2\x80\x8D") == 0) out.resize(out.size() - 3);
  return out;
}

}  // namespace selfdoc
