#pragma once
// Unicode text to the code page 437 bytes of a text line, for input that is
// not written in the manuscript's own terms (Markdown). A character that code
// page 437 lacks, or whose byte means something else in a stored line (the
// attribute control bytes, the tab, the form feed, the line end, byte 0), is
// transliterated: typographic quotes to straight ones, dashes to "-", the
// rest as iconv's transliteration to ASCII gives it, "?" where it has none.
// Every transliterated character is counted, so that the author hears of it.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

class Transliterator {
 public:
  Transliterator();
  ~Transliterator();
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;

  // The bytes of UTF-8 text (valid UTF-8: the caller checked it) from source
  // line `line`, appended to out.
  void Append(std::string_view utf8, int line, std::string& out);
  std::string Bytes(std::string_view utf8, int line) {
    std::string out;
    Append(utf8, line, out);
    return out;
  }

  struct Replacement {
    char32_t character = 0;
    std::string bytes;
    std::size_t count = 0;
    int firstLine = 0;
    std::size_t order = 0;  // how many other characters came before it
  };
  // The characters transliterated so far, in the order they first came.
  std::vector<Replacement> Replacements() const;
  std::size_t Count() const;

 private:
  const std::string& ReplacementFor(char32_t c, int line);

  void* iconv_;  // iconv_t, UTF-8 to ASCII//TRANSLIT; (void*)-1 when unavailable
  std::map<char32_t, Replacement> replaced_;
};

// One warning's text of what was transliterated, or empty when nothing was:
// "3 characters are transliterated: ’ (U+2019) as ' 2 times, ..."
std::string TransliterationSummary(const Transliterator& transliterator);

}  // namespace selfdoc::authoring
