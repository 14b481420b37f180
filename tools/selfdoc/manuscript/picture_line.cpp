/*
 * Converts a picture line between its three forms: the runs as written in a manuscript, a
 * PictureLine of run values, and the stored bytes. Parsing walks the text once with a single
 * cursor, each reader taking its part and leaving the cursor just past it, and stops at the first
 * refusal. Encoding flattens the runs into a list of values and escapes those that cannot stand as
 * they are. The way back to text groups single characters into quoted texts, in the same syntax
 * that the parser reads.
 */
#include "selfdoc/manuscript/picture_line.h"

#include <charconv>
#include <cstdio>

#include "document/line_format.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/markup.h"

namespace selfdoc::authoring {

namespace {

constexpr std::uint8_t kNoBreakSpace = 255;  // its glyph looks like a blank: written {#255}
constexpr char kQuote = '"';                  // begins and ends a text: written {#34} as a character

// The items of the line in order, as values.
std::vector<std::uint8_t> Items(const PictureLine& line) {
  std::vector<std::uint8_t> items;
  // Three values a run is the upper bound; a line without attributes fills two of them.
  items.reserve(line.runs.size() * 3);
  for (const PictureRun& run : line.runs) {
    if (line.withAttributes) items.push_back(run.attr);
    items.push_back(run.ch);
    items.push_back(run.count);
  }
  return items;
}

// Counts from 1 for the reader of the message. A quoted text counts as one written run, so the
// number can be lower than the position in line.runs.
std::string RunLabel(std::size_t index) { return "picture run " + std::to_string(index + 1) + ": "; }

class RunParser {
 public:
  RunParser(std::string_view text, bool withAttributes) : text_(text), withAttributes_(withAttributes) {}

  // An empty or all-blank argument skips the loop and gives a valid line without runs. In a
  // character-run line, "█x20  x5" is two runs: the first blank separates them, the second is the
  // character repeated 5 times.
  PictureParse Run() {
    PictureParse result;
    PictureLine line;
    line.withAttributes = withAttributes_;
    // Trailing blanks are ignored: no run ends in a blank.
    while (!text_.empty() && text_.back() == ' ') text_.remove_suffix(1);
    for (std::size_t index = 0; position_ < text_.size(); ++index) {
      if (index > 0) {
        // One blank between runs; a second one would be a blank character,
        // which only a character-run line can begin a run with.
        if (text_[position_] != ' ') return Failed(index, "runs are separated by one blank");
        ++position_;
      }
      if (!ReadRun(line.runs, index)) return Failed();
    }
    // The width is only known once every run is read, so this refusal names the whole line and not
    // a run.
    const std::size_t width = PictureWidth(line);
    if (width > kMaxPictureWidth) {
      error_ = "the picture line is " + std::to_string(width) + " columns wide; at most " +
               std::to_string(kMaxPictureWidth) + " fit";
      return Failed();
    }
    result.line = std::move(line);
    return result;
  }

 private:
  PictureParse Failed(std::size_t index, const std::string& reason) {
    error_ = RunLabel(index) + reason;
    return Failed();
  }
  // Builds a fresh result, so that runs read before the refusal never reach the caller.
  PictureParse Failed() {
    PictureParse result;
    result.error = error_;
    return result;
  }
  // Returns false so that a reader can record its reason and give up in one statement; Run then
  // turns error_ into the result.
  bool Fail(std::size_t index, const std::string& reason) {
    error_ = RunLabel(index) + reason;
    return false;
  }

  std::string Example() const { return withAttributes_ ? "1E:█x20" : "█x20"; }

  // A written run, index counting from 0: one run, or a text in quotes that
  // stands for one run of count 1 for each of its characters.
  bool ReadRun(std::vector<PictureRun>& runs, std::size_t index) {
    PictureRun run;
    if (withAttributes_ && !ReadAttr(run.attr, index)) return false;
    if (position_ < text_.size() && text_[position_] == kQuote) return ReadQuoted(runs, run, index);
    if (!ReadChar(run.ch, index)) return false;
    if (!ReadCount(run.count, index)) return false;
    runs.push_back(run);
    return true;
  }

  // Takes run by value because it serves as the template: the attribute read before the quote is
  // repeated for each character. 1E:"ab" becomes two runs, a and b, both with attribute 1E and
  // count 1.
  bool ReadQuoted(std::vector<PictureRun>& runs, PictureRun run, std::size_t index) {
    ++position_;
    run.count = 1;
    const std::size_t first = runs.size();
    while (position_ < text_.size() && text_[position_] != kQuote) {
      if (!ReadChar(run.ch, index)) return false;
      runs.push_back(run);
    }
    if (position_ == text_.size()) return Fail(index, "the text in quotes has no closing quote (write {#34} for a quote)");
    if (runs.size() == first) return Fail(index, "the text in quotes is empty");
    // Steps over the closing quote only; Run then demands a blank before the next run.
    ++position_;
    return true;
  }

  bool ReadAttr(std::uint8_t& attr, std::size_t index) {
    const std::string_view rest = text_.substr(position_);
    const auto bad = [&] {
      return Fail(index, "a run begins with its attribute in two hexadecimal digits and a colon, as in " + Example());
    };
    if (!rest.empty() && rest[0] == ' ') return Fail(index, "runs are separated by one blank");
    if (rest.size() < 3 || rest[2] != ':') return bad();
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + 2, value, 16);
    // Both digits must be consumed: "1G:" stops after the 1 and is refused.
    if (ec != std::errc() || end != rest.data() + 2) return bad();
    attr = static_cast<std::uint8_t>(value);
    position_ += 3;
    return true;
  }

  bool ReadChar(std::uint8_t& ch, std::size_t index) {
    if (position_ >= text_.size()) return Fail(index, "the character is missing, as in " + Example());
    if (text_[position_] == kMarkupOpen) return ReadCharMarkup(ch, index);
    // Kept because NextUtf8 moves position_, while the message names the byte where the character
    // began.
    const std::size_t start = position_;
    const auto c = NextUtf8(text_, position_);
    if (!c) return Fail(index, "malformed UTF-8 (byte " + std::to_string(static_cast<unsigned char>(text_[start])) + ")");
    if (*c < 0x20 || *c == 0x7F) {
      return Fail(index, "control character " + CodePointName(*c) +
                             " in the manuscript; write the character as its code page 437 glyph or as {#N}");
    }
    const auto byte = UnicodeToCp437(*c);
    if (!byte) {
      std::string glyph;
      AppendUtf8(glyph, *c);
      return Fail(index, "character " + glyph + " (" + CodePointName(*c) + ") is not in code page 437");
    }
    ch = *byte;
    return true;
  }

  // "{{" for a brace, "{#N}" for byte N.
  bool ReadCharMarkup(std::uint8_t& ch, std::size_t index) {
    const std::string_view rest = text_.substr(position_);
    if (rest.starts_with("{{")) {
      ch = static_cast<std::uint8_t>(kMarkupOpen);
      position_ += 2;
      return true;
    }
    const std::size_t close = rest.find('}');
    const auto bad = [&] { return Fail(index, "a character in braces is {#N} with N from 0 to 255 (write {{ for a brace)"); };
    // With '#' at index 1 the closing brace is at index 2 or later, so close - 2 below cannot wrap
    // around.
    if (close == std::string_view::npos || rest.size() < 3 || rest[1] != '#') return bad();
    // For "{#200}" close is 5, the digits are the 3 characters from index 2, and the cursor moves
    // on by 6.
    const std::string_view digits = rest.substr(2, close - 2);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value > 255) return bad();
    ch = static_cast<std::uint8_t>(value);
    position_ += close + 1;
    return true;
  }

  bool ReadCount(std::uint8_t& count, std::size_t index) {
    if (position_ >= text_.size() || text_[position_] != 'x') {
      return Fail(index, "the character is followed by \"x\" and the count, as in " + Example());
    }
    ++position_;
    std::size_t end = position_;
    while (end < text_.size() && text_[end] != ' ') ++end;
    // The word runs to the next blank, so anything stuck to the number, as in "20,", is refused
    // with the whole word shown. A count of 0 is accepted and adds no width.
    const std::string_view word = text_.substr(position_, end - position_);
    unsigned value = 0;
    const auto [last, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || last != word.data() + word.size() || value > 255) {
      return Fail(index, "the count must be a number from 0 to 255, not \"" + std::string(word) + "\"");
    }
    count = static_cast<std::uint8_t>(value);
    position_ = end;
    return true;
  }

  // A view, not a copy: the argument's characters must outlive the parser.
  std::string_view text_;
  bool withAttributes_;
  std::size_t position_ = 0;
  std::string error_;
};

// Writes a character so that ReadChar gets the same byte back. A bare quote would open or close a
// text, and a bare brace would begin markup.
void AppendChar(std::string& out, std::uint8_t ch) {
  if (ch == 0 || ch == kNoBreakSpace || ch == static_cast<std::uint8_t>(kQuote)) {
    out += "{#" + std::to_string(ch) + "}";
  } else if (ch == static_cast<std::uint8_t>(kMarkupOpen)) {
    out += "{{";
  } else {
    AppendUtf8(out, Cp437ToUnicode(ch));
  }
}

}  // namespace

PictureParse ParsePictureRuns(std::string_view argument, bool withAttributes) {
  return RunParser(argument, withAttributes).Run();
}

std::string EncodePictureLine(const PictureLine& line) {
  constexpr char kEscape = static_cast<char>(line_format::kEscapeByte);
  const std::vector<std::uint8_t> items = Items(line);
  std::string out(1, static_cast<char>(line.withAttributes ? line_format::kPictureAttrMarker
                                                           : line_format::kPictureCharMarker));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::uint8_t v = items[i];
    // Tested first: a value that has an escape digit is never written as itself, wherever it
    // stands.
    if (const char digit = line_format::EscapeDigitFor(v)) {
      out += {kEscape, kEscape, digit};
      continue;
    }
    // With two 0 items at the end of a line, the first becomes the three-byte escape and the
    // second, with nothing after it, a single byte.
    if (v == 0) {
      // A 0 stands for itself unless the next byte is a 0 too, which would
      // make the two of them an escape; the next item's first byte is a 0
      // when it is a 0 itself or has an escape.
      const bool zeroFollows = i + 1 < items.size() && (items[i + 1] == 0 || line_format::EscapeDigitFor(items[i + 1]) != 0);
      if (zeroFollows) {
        out += {kEscape, kEscape, line_format::kEscapeZeroDigit};
      } else {
        out += kEscape;
      }
      continue;
    }
    out += static_cast<char>(v);
  }
  return out;
}

std::string PictureRunsText(const PictureLine& line) {
  std::string out;
  const std::vector<PictureRun>& runs = line.runs;
  for (std::size_t i = 0; i < runs.size();) {
    if (!out.empty()) out += ' ';
    if (line.withAttributes) {
      // Two digits, the colon and the terminating null fill the buffer exactly.
      char attr[4];
      std::snprintf(attr, sizeof attr, "%02X:", static_cast<unsigned>(runs[i].attr));
      out += attr;
    }
    // Two or more runs of one character each in one colour read as a text.
    std::size_t end = i;
    while (end < runs.size() && runs[end].count == 1 && runs[end].attr == runs[i].attr) ++end;
    // A lone run of count 1 keeps the ordinary form, as in "ax1". When runs[i].count is not 1, end
    // stays at i and the same branch below applies.
    if (end - i >= 2) {
      out += kQuote;
      for (; i < end; ++i) AppendChar(out, runs[i].ch);
      out += kQuote;
      continue;
    }
    AppendChar(out, runs[i].ch);
    out += 'x';
    out += std::to_string(runs[i].count);
    ++i;
  }
  return out;
}

// Sums the counts alone, since attributes take no column: runs of 20, 1 and 0 are 21 columns wide.
std::size_t PictureWidth(const PictureLine& line) {
  std::size_t width = 0;
  for (const PictureRun& run : line.runs) width += run.count;
  return width;
}

}  // namespace selfdoc::authoring
