#pragma once
// Unicode text to the code page 437 bytes of a text line, for input that is
// not written in the manuscript's own terms (Markdown). A character that code
// page 437 lacks, or whose byte means something else in a stored line (the
// attribute control bytes, the tab, the form feed, the line end, byte 0), is
// transliterated: the symbols of documentation (check marks, crosses,
// arrows, bullets, dashes) by a table of our own, the rest by ICU's
// "Any-Latin; Latin-ASCII" (so that João reads Joao and 中文 zhong wen), "?"
// where neither knows it. Every transliterated character is counted, so that
// the author hears of it, and those that became "?" apart.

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
    bool unreadable = false;  // nothing knew it alone: it reads "?"
    // How often it read "?" where it stood: alone, or in a run of
    // characters that ICU read together and still could not read whole.
    std::size_t unreadableCount = 0;
    int firstUnreadableLine = 0;
  };
  // The characters transliterated so far, in the order they first came.
  std::vector<Replacement> Replacements() const;
  std::size_t Count() const;

  // Keeps every character as UTF-8 (for a line stored as UTF-8), but those
  // whose bytes mean something else in a stored line (the controls), which
  // are still transliterated.
  void KeepEveryCharacter() { keep_ = true; }
  bool keepsEveryCharacter() const { return keep_; }

  // The characters outside code page 437 met so far (kept, or in the
  // classic reading transliterated), each once, in the order they came:
  // what makes a text one for UTF-8.
  struct Outside {
    char32_t character = 0;
    int firstLine = 0;
  };
  const std::vector<Outside>& OutsideCp437() const { return outside_; }

  // How often this run has built ICU's transliterator: once at most, and
  // only when a character needed it.
  static int IcuBuilds();

 private:
  class Icu;
  // alone: the character stands by itself, so that its own reading is what
  // the line shows.
  const std::string& ReplacementFor(char32_t c, int line, bool alone = true);
  void CountUnreadable(Replacement& r, int line);

  void NoteOutside(char32_t c, int line);

  std::map<char32_t, Replacement> replaced_;
  bool keep_ = false;
  std::vector<Outside> outside_;
  std::map<char32_t, bool> outsideSeen_;
};

// "text outside code page 437: ’ (U+2019) on line 3, ..." (the first few),
// or empty when the text has none.
std::string OutsideCp437Summary(const Transliterator& transliterator);

// One warning's text of what was transliterated, or empty when nothing was:
// "3 characters that a text line cannot hold are transliterated: ’ (U+2019) as ' 2 times, ..."
std::string TransliterationSummary(const Transliterator& transliterator);

// One warning's text of the characters that became "?", or empty: how many,
// and the first few with their lines.
std::string UnreadableSummary(const Transliterator& transliterator);

// utf8 without its emoji (pictographs, their modifiers and joiners, flags),
// for headings and menu entries, where a "?" would stand out most.
std::string WithoutEmoji(std::string_view utf8, int* dropped = nullptr);

}  // namespace selfdoc::authoring
