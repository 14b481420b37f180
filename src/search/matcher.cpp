/*
 * Prepare turns the typed text into a folded text, an exact text or a compiled PCRE2 pattern.
 * FindFrom runs the chosen one over a line and gives its hit as a position from 1 and a length in
 * bytes; LastIn calls FindFrom repeatedly. Both work from what the last Prepare left in the
 * members, and each FindFrom resets overLimit_, so read that flag before searching again.
 */
#include "search/matcher.h"

#include <algorithm>

#include <utf8proc.h>

#include "platform/unicode/utf8.h"
#include "search/folded_match.h"

#if SELFDOC_PATTERNS
#include <pcre2.h>
#endif

namespace selfdoc {

namespace {

// A capital letter A..Z that is not the letter of an escape (\S, \W, \D).
bool HasCapital(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z' && !(i > 0 && text[i - 1] == '\\')) return true;
  }
  return false;
}

// The same in UTF-8: A..Z, or any upper-case or title-case letter.
bool HasCapitalUtf8(std::string_view text) {
  if (HasCapital(text)) return true;
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCodePoint d = DecodeUtf8At(text, at);
    at += d.length;
    // HasCapital has already judged the ASCII letters; testing them here by category would make
    // the S of \S count as a capital.
    if (d.ch < 0x80) continue;
    const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(d.ch));
    if (category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LT) return true;
  }
  return false;
}

}  // namespace

#if SELFDOC_PATTERNS
// Owns its three PCRE2 objects. They start null, which PCRE2's free functions accept, so one
// dropped after a failed compile can still be destroyed.
struct Matcher::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
};
bool Matcher::PatternsBuiltIn() { return true; }
#else
struct Matcher::Compiled {};
bool Matcher::PatternsBuiltIn() { return false; }
#endif

// Both are defined here because unique_ptr needs the complete Compiled to delete it, and the
// header only declares it.
Matcher::Matcher() = default;
Matcher::~Matcher() = default;

std::string Matcher::Prepare(std::string_view text, bool smartCase, bool utf8) {
  compiled_.reset();
  overLimit_ = false;
  utf8_ = utf8;
  utf8Folded_.Set({});
  const bool pattern = smartCase && text.starts_with(kPatternMarker);
  if (pattern) text.remove_prefix(kPatternMarker.size());
  // With smartCase, re:foo\W is reduced to foo\W, which has no counted capital and ignores case;
  // re:Foo heeds it.
  const bool exact = smartCase && (utf8 ? HasCapitalUtf8(text) : HasCapital(text));
  if (!pattern) {
    kind_ = exact ? Kind::kExact : Kind::kFolded;
    text_.assign(text);
    if (!exact && utf8) utf8Folded_.Set(text);
    if (!exact && !utf8) std::transform(text_.begin(), text_.end(), text_.begin(), [](char c) { return static_cast<char>(FoldedChar(c)); });
    return {};
  }
  kind_ = Kind::kPattern;
  text_.clear();
#if SELFDOC_PATTERNS
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto compiled = std::make_unique<Compiled>();
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), (exact ? 0 : PCRE2_CASELESS) | (utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : 0),
                                 &error, &offset, nullptr);
  if (compiled->code == nullptr) {
    PCRE2_UCHAR message[120];
    pcre2_get_error_message(error, message, sizeof message);
    kind_ = Kind::kFolded;
    return std::string(reinterpret_cast<const char*>(message));
  }
  compiled->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  compiled->context = pcre2_match_context_create(nullptr);
  // Past these limits pcre2_match returns an error code instead of running on. The heap limit is
  // in KiB: 16384 is 16 MiB.
  pcre2_set_match_limit(compiled->context, kMatchLimit);
  pcre2_set_depth_limit(compiled->context, kMatchLimit);
  pcre2_set_heap_limit(compiled->context, kHeapLimitKiB);
  compiled_ = std::move(compiled);
  return {};
#else
  kind_ = Kind::kFolded;
  return "patterns are not built into this viewer";
#endif
}

std::optional<Matcher::Found> Matcher::FindFrom(std::string_view line, std::size_t from) {
  overLimit_ = false;
  if (from >= line.size()) return std::nullopt;
  switch (kind_) {
    case Kind::kFolded: {
      if (utf8_) {
        const std::optional<Utf8FoldedPattern::Found> found = utf8Folded_.FindFrom(line, from);
        if (!found) return std::nullopt;
        return Found{found->index + 1, found->length};
      }
      const std::size_t pos = FindFoldedFrom(text_, line, from);
      if (pos == 0) return std::nullopt;
      return Found{pos, text_.size()};
    }
    case Kind::kExact: {
      if (text_.empty()) return std::nullopt;
      const std::size_t at = line.find(text_, from);
      if (at == std::string_view::npos) return std::nullopt;
      return Found{at + 1, text_.size()};
    }
    case Kind::kPattern:
      break;
  }
#if SELFDOC_PATTERNS
  if (!compiled_) return std::nullopt;
  // A pattern on UTF-8 starts at a character, never inside one.
  while (utf8_ && from < line.size() && (static_cast<unsigned char>(line[from]) & 0xC0) == 0x80) ++from;
  if (from >= line.size()) return std::nullopt;
  // The whole line goes in with a start offset, not cut at from, so that ^, \b and lookbehind
  // still see what stands before it. PCRE2_NOTEMPTY keeps x* from matching nothing.
  const int result = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), from,
                                 PCRE2_NOTEMPTY, compiled_->data, compiled_->context);
  if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT || result == PCRE2_ERROR_HEAPLIMIT ||
      result == PCRE2_ERROR_NOMEMORY) {
    overLimit_ = true;
    return std::nullopt;
  }
  if (result < 0) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->data);
  // \K can put the reported start past the end, and the unsigned subtraction below would then
  // wrap.
  if (ovector[1] <= ovector[0]) return std::nullopt;
  return Found{ovector[0] + 1, ovector[1] - ovector[0]};
#else
  return std::nullopt;
#endif
}

// A hit's pos, counted from 1, is also the index just after its start, so overlapping matches are
// found. For aa in aaa, first 0 and limit 3 give pos 1, then pos 2, which is returned; limit 1
// stops at pos 1.
std::optional<Matcher::Found> Matcher::LastIn(std::string_view line, std::size_t first, std::size_t limit) {
  std::optional<Found> last;
  for (std::optional<Found> found = FindFrom(line, first); found && found->pos - 1 < limit;
       found = FindFrom(line, found->pos)) {
    last = found;
  }
  // When a limit ended the walk, a match further right may have gone unseen, so the earlier hit is
  // not passed off as the last.
  return overLimit_ ? std::nullopt : last;
}

}  // namespace selfdoc
