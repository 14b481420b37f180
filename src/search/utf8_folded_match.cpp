#include "search/utf8_folded_match.h"

#include <algorithm>
#include <array>
#include <cstring>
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
  forms_.clear();
  asciiCapitals_.clear();
  const std::string folded = FoldCase(text);
  bool ascii = true;
  for (std::size_t at = 0; at < folded.size();) {
    const DecodedCodePoint d = DecodeUtf8At(folded, at);
    folded_.push_back(d.ch);
    ascii = ascii && d.ch < 0x80;
    at += d.length;
    std::vector<std::string>& forms = forms_.emplace_back();
    AppendCodePoint(forms.emplace_back(), d.ch);
    for (const char32_t c : CodePointsFoldingTo(d.ch)) AppendCodePoint(forms.emplace_back(), c);
  }
  if (ascii) {
    for (const char32_t c : folded_) asciiCapitals_.push_back(AsciiUpper(static_cast<char>(c)));
  }
}

std::size_t Utf8FoldedPattern::MatchAt(std::string_view line, std::size_t at) const {
  const std::size_t start = at;
  for (const std::vector<std::string>& forms : forms_) {
    const auto form = std::find_if(forms.begin(), forms.end(), [&](const std::string& f) {
      return line.compare(at, f.size(), f) == 0;
    });
    if (form == forms.end()) return 0;
    at += form->size();
  }
  return at - start;
}

std::optional<Utf8FoldedPattern::Found> Utf8FoldedPattern::FindFrom(std::string_view line, std::size_t from) const {
  if (folded_.empty() || from >= line.size()) return std::nullopt;
  // An ASCII pattern in a line without the lead bytes of the long s and the
  // Kelvin sign (the only characters beyond ASCII that fold to ASCII) is
  // matched by ASCII's cases alone.
  if (!asciiCapitals_.empty() && std::memchr(line.data(), 0xC5, line.size()) == nullptr &&
      std::memchr(line.data(), 0xE2, line.size()) == nullptr) {
    const std::size_t pos = FindFoldedFrom(asciiCapitals_, line, from);
    if (pos == 0) return std::nullopt;
    return Found{pos - 1, asciiCapitals_.size()};
  }
  // The next place of each form of the first code point, at or after from.
  const std::vector<std::string>& firsts = forms_.front();
  std::array<std::size_t, 8> next{};
  const std::size_t forms = std::min(firsts.size(), next.size());
  for (std::size_t i = 0; i < forms; ++i) next[i] = line.find(firsts[i], from);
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
    next[which] = line.find(firsts[which], best + 1);
  }
}

}  // namespace selfdoc
