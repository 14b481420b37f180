#include "search/utf8_folded_match.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/unicode/case_fold.h"
#include "platform/unicode/utf8.h"
#include "search/folded_match.h"

namespace selfdoc {

namespace {

// The ranges holding every code point whose simple case folding is not
// itself (a test walks all of Unicode to hold this true): the table of
// foldings to a code point is built from these alone, in well under a
// millisecond.
constexpr std::array<std::pair<char32_t, char32_t>, 12> kCasedRanges = {{
    {0x0041, 0x058F},
    {0x10A0, 0x10FF},
    {0x13A0, 0x13FF},
    {0x1C80, 0x1CBF},
    {0x1E00, 0x1FFF},
    {0x2100, 0x218F},
    {0x24B0, 0x24FF},
    {0x2C00, 0x2D2F},
    {0xA640, 0xABBF},
    {0xFB00, 0xFF5F},
    {0x10400, 0x10FFF},
    {0x11000, 0x1EFFF},
}};

using FoldingTable = std::unordered_map<char32_t, std::vector<char32_t>>;

const FoldingTable& FoldingsTo() {
  static const FoldingTable table = [] {
    FoldingTable built;
    for (const auto& [first, last] : kCasedRanges) {
      for (char32_t c = first; c <= last; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (const char32_t f = SimpleCaseFold(c); f != c) built[f].push_back(c);
      }
    }
    return built;
  }();
  return table;
}

}  // namespace

const std::vector<char32_t>& CodePointsFoldingTo(char32_t c) {
  static const std::vector<char32_t> none;
  const FoldingTable& table = FoldingsTo();
  const auto found = table.find(c);
  return found == table.end() ? none : found->second;
}

void Utf8FoldedPattern::Set(std::string_view text) {
  folded_.clear();
  firsts_.clear();
  asciiCapitals_.clear();
  const std::string folded = FoldCase(text);
  bool ascii = true;
  for (std::size_t at = 0; at < folded.size();) {
    const DecodedCodePoint d = DecodeUtf8At(folded, at);
    folded_.push_back(d.ch);
    ascii = ascii && d.ch < 0x80 && d.ch != 'k' && d.ch != 's';
    at += d.length;
  }
  if (folded_.empty()) return;
  if (ascii) {
    for (const char32_t c : folded_) asciiCapitals_.push_back(static_cast<char>(AsciiUpper(static_cast<std::uint8_t>(c))));
    return;
  }
  std::string form;
  AppendCodePoint(form, folded_.front());
  firsts_.push_back(form);
  for (const char32_t c : CodePointsFoldingTo(folded_.front())) {
    form.clear();
    AppendCodePoint(form, c);
    firsts_.push_back(form);
  }
}

std::size_t Utf8FoldedPattern::MatchAt(std::string_view line, std::size_t at) const {
  const std::size_t start = at;
  for (const char32_t want : folded_) {
    if (at >= line.size()) return 0;
    const DecodedCodePoint d = DecodeUtf8At(line, at);
    if (SimpleCaseFold(d.ch) != want) return 0;
    at += d.length;
  }
  return at - start;
}

std::optional<Utf8FoldedPattern::Found> Utf8FoldedPattern::FindFrom(std::string_view line, std::size_t from) const {
  if (folded_.empty() || from >= line.size()) return std::nullopt;
  if (!asciiCapitals_.empty()) {
    const std::size_t pos = FindFoldedFrom(asciiCapitals_, line, from);
    if (pos == 0) return std::nullopt;
    return Found{pos - 1, asciiCapitals_.size()};
  }
  // The next place of each form of the first code point, at or after from.
  std::array<std::size_t, 8> next{};
  const std::size_t forms = std::min(firsts_.size(), next.size());
  for (std::size_t i = 0; i < forms; ++i) next[i] = line.find(firsts_[i], from);
  for (;;) {
    std::size_t best = std::string_view::npos;
    std::size_t which = 0;
    for (std::size_t i = 0; i < forms; ++i) {
      if (next[i] < best) {
        best = next[i];
        which = i;
      }
    }
    if (best == std::string_view::npos) return std::nullopt;
    if (const std::size_t length = MatchAt(line, best); length > 0) return Found{best, length};
    next[which] = line.find(firsts_[which], best + 1);
  }
}

}  // namespace selfdoc
