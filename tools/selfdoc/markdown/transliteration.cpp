#include "selfdoc/markdown/transliteration.h"

#include <iconv.h>

#include <algorithm>
#include <optional>

#include "document/line_format.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/markup.h"

namespace selfdoc::authoring {

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Replacements that iconv's ASCII transliteration gives otherwise or not at
// all: every dash is one "-", and the glyphs whose bytes a text line takes
// for something else.
struct TableEntry {
  char32_t character;
  std::string_view bytes;
};
constexpr TableEntry kTable[] = {
    {0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2212, "-"},
    {0x2665, "*"}, {0x2666, "*"}, {0x2663, "*"}, {0x2660, "*"}, {0x25BA, ">"}, {0x25C4, "<"}, {0x25CB, "o"},
    {0x2640, "*"}, {0x266A, "*"},
};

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

}  // namespace

Transliterator::Transliterator() : iconv_(iconv_open("ASCII//TRANSLIT", "UTF-8")) {}

Transliterator::~Transliterator() {
  if (static_cast<iconv_t>(iconv_) != kNoIconv) iconv_close(static_cast<iconv_t>(iconv_));
}

const std::string& Transliterator::ReplacementFor(char32_t c, int line) {
  auto [it, fresh] = replaced_.try_emplace(c);
  Replacement& r = it->second;
  ++r.count;
  if (!fresh) return r.bytes;
  r.character = c;
  r.firstLine = line;
  r.order = replaced_.size() - 1;
  const auto listed = std::find_if(std::begin(kTable), std::end(kTable), [&](const TableEntry& e) { return e.character == c; });
  if (listed != std::end(kTable)) {
    r.bytes = listed->bytes;
    return r.bytes;
  }
  std::string in;
  AppendUtf8(in, c);
  char out[16] = {};
  char* inPointer = in.data();
  char* outPointer = out;
  std::size_t inLeft = in.size();
  std::size_t outLeft = sizeof out - 1;
  const auto cd = static_cast<iconv_t>(iconv_);
  if (cd != kNoIconv && iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1)) {
    r.bytes.assign(out, outPointer);
  }
  if (cd != kNoIconv) iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // What iconv gives is ASCII; keep its printable characters only.
  std::erase_if(r.bytes, [](char b) { return b < 0x20 || b == 0x7F; });
  if (r.bytes.empty()) r.bytes = "?";
  return r.bytes;
}

void Transliterator::Append(std::string_view utf8, int line, std::string& out) {
  std::size_t position = 0;
  while (position < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[position]);
    if (c >= 0x20 && c < 0x7F) {  // the common case, without decoding
      out.push_back(static_cast<char>(c));
      ++position;
      continue;
    }
    const std::optional<char32_t> decoded = NextUtf8(utf8, position);
    const char32_t character = decoded.value_or(0xFFFD);
    if (const auto b = TextByte(character)) {
      out.push_back(static_cast<char>(*b));
    } else {
      out += ReplacementFor(character, line);
    }
  }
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

std::string TransliterationSummary(const Transliterator& transliterator) {
  const std::size_t count = transliterator.Count();
  if (count == 0) return {};
  constexpr std::size_t kListed = 8;
  const auto all = transliterator.Replacements();
  std::string text = std::to_string(count) + (count == 1 ? " character that a text line cannot hold is" : " characters that a text line cannot hold are") +
                     " transliterated:";
  for (std::size_t i = 0; i < all.size() && i < kListed; ++i) {
    const auto& r = all[i];
    std::string glyph;
    if (r.character >= 0x20 && r.character != 0x7F) AppendUtf8(glyph, r.character);
    text += (i == 0 ? " " : ", ") + (glyph.empty() ? "" : glyph + " ") + "(" + CodePointName(r.character) + ") as " +
            r.bytes + " " + std::to_string(r.count) + (r.count == 1 ? " time" : " times");
  }
  if (all.size() > kListed) text += ", and " + std::to_string(all.size() - kListed) + " other characters";
  return text;
}

}  // namespace selfdoc::authoring
