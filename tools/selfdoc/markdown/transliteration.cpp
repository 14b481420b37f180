#include "selfdoc/markdown/transliteration.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "document/line_format.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/markup.h"

namespace selfdoc::authoring {

namespace {

// Replacements that ICU's transliteration to ASCII gives otherwise or not at
// all: every dash is one "-"; the marks that documentation writes in tables
// and lists become the code page 437 characters nearest them (√ 0xFB, the
// arrows 0x18 to 0x1B, the bullet 0x07); the glyphs whose bytes a text line
// takes for something else.
struct TableEntry {
  char32_t character;
  std::string_view bytes;
};
constexpr TableEntry kTable[] = {
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2212, "-"},
    {0x2665, "*"}, {0x2666, "*"}, {0x2663, "*"}, {0x2660, "*"}, {0x25BA, ">"}, {0x25C4, "<"}, {0x25CB, "o"},
    {0x2640, "*"}, {0x266A, "*"},
    // typographic quotes, so common that they should not wait for ICU
    {0x2018, "'"}, {0x2019, "'"}, {0x201A, ","}, {0x201B, "'"}, {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""},
    {0x201F, "\""}, {0x2032, "'"}, {0x2033, "\""}, {0x2039, "<"}, {0x203A, ">"},
    // check marks and crosses
    {0x2713, "\xFB"}, {0x2714, "\xFB"}, {0x2705, "\xFB"}, {0x2611, "[\xFB]"}, {0x1F5F8, "\xFB"},
    {0x2717, "x"}, {0x2718, "x"}, {0x274C, "x"}, {0x274E, "x"}, {0x2612, "[x]"}, {0x2610, "[ ]"},
    {0x2716, "x"}, {0x00D7, "x"},
    // arrows
    {0x21D2, "\x1A"}, {0x27F6, "\x1A"}, {0x27F9, "\x1A"}, {0x27A1, "\x1A"}, {0x279C, "\x1A"}, {0x2794, "\x1A"},
    {0x21A6, "\x1A"}, {0x21AA, "\x1A"}, {0x21E8, "\x1A"},
    {0x21D0, "\x1B"}, {0x27F5, "\x1B"}, {0x2B05, "\x1B"}, {0x21A9, "\x1B"}, {0x21E6, "\x1B"},
    {0x21D1, "\x18"}, {0x2B06, "\x18"}, {0x21D3, "\x19"}, {0x2B07, "\x19"},
    {0x21D4, "\x1D"}, {0x27F7, "\x1D"}, {0x21C4, "\x1D"}, {0x21D5, "\x12"},
    // bullets and stars
    {0x25E6, "\x07"}, {0x2023, "\x07"}, {0x2043, "\x07"}, {0x25CF, "\x07"}, {0x25AA, "\xFE"}, {0x25AB, "\xFE"},
    {0x2B50, "*"}, {0x2605, "*"}, {0x2606, "*"}, {0x26A0, "!"}, {0x2757, "!"}, {0x2139, "i"},
    {0x2026, "..."}, {0x00A0, " "}, {0x202F, " "}, {0x2009, " "}, {0x200A, " "}, {0x2002, " "}, {0x2003, " "},
};

// The characters that are never seen: joiners, variation selectors, the
// byte order mark and soft hyphens.
bool Invisible(char32_t c) {
  return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF || c == 0x00AD ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

// The byte a text line stores for c, when c can stand as itself.
std::optional<std::uint8_t> TextByte(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  if (c < 0x20 || c == 0x7F) return std::nullopt;  // controls of the file itself
  const std::optional<std::uint8_t> b = UnicodeToCp437(c);
  if (!b || *b == 0 || IsAttributeControlByte(*b) || *b == line_format::kTab || *b == line_format::kFormFeed ||
      *b == line_format::kCarriageReturn) {
    return std::nullopt;
  }
  return b;
}

// A character that ICU would leave as it is (a pictograph, a symbol): it
// stands alone, so that the run around it is not read as one word.
// A character a UTF-8 line holds as it is: all but the controls (C0, DEL,
// C1), whose bytes mean something else in a stored line or nothing shown.
bool Keepable(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != 0xFFFD; }

bool ReadsAlone(char32_t c) {
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  return category == U_OTHER_SYMBOL || category == U_MATH_SYMBOL || category == U_UNASSIGNED || category == U_PRIVATE_USE_CHAR;
}

// A mark that ICU's reading keeps over its letters (the ̔ of "̔au" for a
// vowel sign that stands without its consonant): the letters say enough.
bool KeptMark(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_NON_SPACING_MARK; }

// ICU's UTF-8 as line bytes, "?" for what a line cannot hold.
std::string LineBytes(std::string_view latin) {
  std::string bytes;
  std::size_t position = 0;
  while (position < latin.size()) {
    const char32_t part = NextUtf8(latin, position).value_or(0xFFFD);
    if (Invisible(part) || KeptMark(part)) continue;
    const auto b = TextByte(part);
    bytes.push_back(b ? static_cast<char>(*b) : '?');
  }
  return bytes;
}

const TableEntry* Listed(char32_t c) {
  const auto listed = std::find_if(std::begin(kTable), std::end(kTable), [&](const TableEntry& e) { return e.character == c; });
  return listed == std::end(kTable) ? nullptr : listed;
}

}  // namespace

// ICU's transliterator takes a tenth of a second to build: it is built once
// a run, when the first character needs it, and shared by every text read.
class Transliterator::Icu {
 public:
  static Icu& Shared() {
    static Icu icu;
    return icu;
  }
  static int Builds() { return builds_.load(); }

  // What ICU makes of the characters, as UTF-8; empty when it has no transliterator.
  std::string Latin(std::u32string_view characters) {
    if (!transliterator_) return {};
    icu::UnicodeString text = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(characters.data()),
                                                             static_cast<int32_t>(characters.size()));
    {
      // A transliterator is not to be used by two threads at once.
      const std::lock_guard<std::mutex> lock(mutex_);
      transliterator_->transliterate(text);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
  }

 private:
  Icu() {
    ++builds_;
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transliterator_.reset();
  }

  static inline std::atomic<int> builds_{0};
  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> transliterator_;
};

int Transliterator::IcuBuilds() { return Icu::Builds(); }

Transliterator::Transliterator() = default;
Transliterator::~Transliterator() = default;

void Transliterator::CountUnreadable(Replacement& r, int line) {
  if (r.unreadableCount++ == 0) r.firstUnreadableLine = line;
}

const std::string& Transliterator::ReplacementFor(char32_t c, int line, bool alone) {
  auto [it, fresh] = replaced_.try_emplace(c);
  Replacement& r = it->second;
  ++r.count;
  if (!fresh) {
    if (alone && r.unreadable) CountUnreadable(r, line);
    return r.bytes;
  }
  r.character = c;
  r.firstLine = line;
  r.order = replaced_.size() - 1;
  if (const TableEntry* listed = Listed(c)) {
    r.bytes = listed->bytes;
    return r.bytes;
  }
  // What ICU gives may still hold characters that a line cannot: those read "?".
  const std::string latin = c == 0xFFFD ? std::string() : Icu::Shared().Latin(std::u32string(1, c));
  std::size_t position = 0;
  bool known = false;
  while (position < latin.size()) {
    const char32_t part = NextUtf8(latin, position).value_or(0xFFFD);
    if (part == c || Invisible(part) || KeptMark(part)) continue;
    if (const auto b = TextByte(part)) {
      r.bytes.push_back(static_cast<char>(*b));
      known = known || part != ' ';
    } else {
      r.bytes.push_back('?');
    }
  }
  if (!known) r.bytes = "?";
  r.unreadable = r.bytes.find('?') != std::string::npos;
  if (alone && r.unreadable) CountUnreadable(r, line);
  return r.bytes;
}

void Transliterator::Append(std::string_view utf8, int line, std::string& out) {
  std::size_t position = 0;
  std::u32string run;  // characters for ICU, which reads a run of them better than each alone
  const auto endRun = [&] {
    if (run.size() > 1) {
      for (const char32_t c : run) ReplacementFor(c, line, false);  // counted, and known to ICU
      const std::string bytes = LineBytes(Icu::Shared().Latin(run));
      // Read together, the run's characters may all be known ("चौकीदार" is
      // "caukidara" though its vowel signs alone are not): only where the
      // run still reads "?" do those unknown alone count as unreadable.
      if (bytes.find('?') != std::string::npos) {
        for (const char32_t c : run) {
          if (Replacement& r = replaced_.at(c); r.unreadable) CountUnreadable(r, line);
        }
      }
      out += bytes;
    } else if (run.size() == 1) {
      out += ReplacementFor(run.front(), line);
    }
    run.clear();
  };
  while (position < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[position]);
    if (c >= 0x20 && c < 0x7F) {  // the common case, without decoding
      endRun();
      out.push_back(static_cast<char>(c));
      ++position;
      continue;
    }
    const std::size_t start = position;
    const std::optional<char32_t> decoded = NextUtf8(utf8, position);
    const char32_t character = decoded.value_or(0xFFFD);
    if (keep_ && Keepable(character)) {
      endRun();
      if (!TextByte(character)) NoteOutside(character, line);
      out.append(utf8.substr(start, position - start));
      continue;
    }
    if (Invisible(character)) continue;
    if (!keep_ && !TextByte(character) && Keepable(character)) NoteOutside(character, line);
    if (const auto b = TextByte(character)) {
      endRun();
      out.push_back(static_cast<char>(*b));
    } else if (Listed(character) != nullptr || character == 0xFFFD || ReadsAlone(character)) {
      endRun();
      out += ReplacementFor(character, line);
    } else {
      run.push_back(character);
    }
  }
  endRun();
}

void Transliterator::NoteOutside(char32_t c, int line) {
  if (outsideSeen_.emplace(c, true).second) outside_.push_back({c, line});
}

std::vector<Transliterator::Replacement> Transliterator::Replacements() const {
  std::vector<Replacement> all;
  for (const auto& [c, r] : replaced_) all.push_back(r);
  std::sort(all.begin(), all.end(), [](const Replacement& a, const Replacement& b) { return a.order < b.order; });
  return all;
}

std::size_t Transliterator::Count() const {
  std::size_t count = 0;
  for (const auto& [c, r] : replaced_) count += r.count;
  return count;
}

namespace {

std::string Glyph(char32_t c) {
  std::string glyph;
  if (c >= 0x20 && c != 0x7F) AppendUtf8(glyph, c);
  return glyph.empty() ? std::string() : glyph + " ";
}

std::string Times(std::size_t count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

}  // namespace

std::string TransliterationSummary(const Transliterator& transliterator) {
  const std::size_t count = transliterator.Count();
  if (count == 0) return {};
  constexpr std::size_t kListed = 8;
  const auto all = transliterator.Replacements();
  std::string text = std::to_string(count) + (count == 1 ? " character that a text line cannot hold is" : " characters that a text line cannot hold are") +
                     " transliterated:";
  for (std::size_t i = 0; i < all.size() && i < kListed; ++i) {
    const auto& r = all[i];
    // The replacement's bytes are code page 437; the message is UTF-8.
    std::string shown;
    for (const char b : r.bytes) AppendUtf8(shown, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    text += (i == 0 ? " " : ", ") + Glyph(r.character) + "(" + CodePointName(r.character) + ") as " + shown + " " +
            Times(r.count);
  }
  if (all.size() > kListed) text += ", and " + std::to_string(all.size() - kListed) + " other characters";
  return text;
}

std::string OutsideCp437Summary(const Transliterator& transliterator) {
  const auto& outside = transliterator.OutsideCp437();
  if (outside.empty()) return {};
  constexpr std::size_t kListed = 3;
  std::string text = "text outside code page 437 (stored as UTF-8): ";
  for (std::size_t i = 0; i < outside.size() && i < kListed; ++i) {
    text += (i == 0 ? "" : ", ") + Glyph(outside[i].character) + "(" + CodePointName(outside[i].character) + ") on line " +
            std::to_string(outside[i].firstLine);
  }
  if (outside.size() > kListed) text += " and " + std::to_string(outside.size() - kListed) + " other characters";
  return text;
}

std::string UnreadableSummary(const Transliterator& transliterator) {
  constexpr std::size_t kListed = 5;
  std::size_t count = 0;
  std::string listed;
  std::size_t shown = 0;
  for (const auto& r : transliterator.Replacements()) {
    if (r.unreadableCount == 0) continue;
    count += r.unreadableCount;
    if (shown++ < kListed) {
      listed += (listed.empty() ? "" : ", ") + Glyph(r.character) + "(" + CodePointName(r.character) + ") first at line " +
                std::to_string(r.firstUnreadableLine);
    }
  }
  if (count == 0) return {};
  std::string text = std::to_string(count) + (count == 1 ? " character reads" : " characters read") +
                     " \"?\", as neither code page 437 nor a transliteration knows them: " + listed;
  if (shown > kListed) text += ", and " + std::to_string(shown - kListed) + " other characters";
  return text;
}

std::string WithoutEmoji(std::string_view utf8, int* dropped) {
  std::string out;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t start = position;
    const char32_t c = NextUtf8(utf8, position).value_or(0xFFFD);
    const bool pictograph = c >= 0x2000 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC) &&
                            !TextByte(c) && Listed(c) == nullptr && c != 0x2122;
    const bool part = Invisible(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER) ||
                      u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_REGIONAL_INDICATOR) ||
                      (c >= 0xE0020 && c <= 0xE007F);  // the tags of a subdivision flag
    if (!pictograph && !part) out.append(utf8.substr(start, position - start));
    if (pictograph && dropped != nullptr) ++*dropped;
  }
  return out;
}

}  // namespace selfdoc::authoring
