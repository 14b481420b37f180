#pragma once
// The byte format of a stored line, stated once: every byte value a line can
// hold, by name, and the byte classes as bit sets. The reader (line_elements.h),
// the writer (block_writer.cpp) and the authoring tool all take them from here.
//
// A line is a run of bytes ending in a carriage return. Its first byte may be
// a marker: 27 or 0 for a picture line (attribute or character runs), 1 for a
// literal line of a packed document (its bytes 127..254 are characters, not
// dictionary codes). Inside a text line: the tab, the attribute control bytes,
// dictionary codes (packed documents) and characters. Inside a picture line:
// runs of items, each one byte or an escape (0, 0, digit).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace selfdoc::line_format {

// Ends every line; never part of its text.
inline constexpr std::uint8_t kCarriageReturn = 13;

// The tab: always this many blanks in the text, whatever its column.
inline constexpr std::uint8_t kTab = 9;
inline constexpr int kTabWidth = 8;

// A character like any other in the text; the screen shows it as a blank.
inline constexpr std::uint8_t kFormFeed = 12;

// First-byte markers.
inline constexpr std::uint8_t kLiteralMarker = 1;       // packed documents only
inline constexpr std::uint8_t kPictureAttrMarker = 27;  // runs of attribute, character, count
inline constexpr std::uint8_t kPictureCharMarker = 0;   // runs of character, count

// A picture item: two escape bytes in a row and a digit stand for one value,
// so that values such as 13 can be stored. A lone 0 is the value 0.
inline constexpr std::uint8_t kEscapeByte = 0;
inline constexpr std::size_t kEscapeSize = 3;
struct EscapeCode {
  char digit;
  std::uint8_t value;
};
inline constexpr std::array<EscapeCode, 5> kEscapeDigits = {{{'1', 9}, {'2', 10}, {'3', 13}, {'4', 26}, {'5', 27}}};
// The digit that stands for 0 where a 0 would otherwise begin an escape; any
// digit not in kEscapeDigits gives 0 as well.
inline constexpr char kEscapeZeroDigit = '0';

constexpr std::uint8_t EscapeValue(std::uint8_t digit) {
  for (const EscapeCode& e : kEscapeDigits) {
    if (static_cast<std::uint8_t>(e.digit) == digit) return e.value;
  }
  return 0;
}
// The digit of the escape that stores v; 0 when v can stand for itself.
constexpr char EscapeDigitFor(std::uint8_t v) {
  for (const EscapeCode& e : kEscapeDigits) {
    if (e.value == v) return e.digit;
  }
  return 0;
}

// Attribute control bytes: each switches the colour of what follows and takes
// no column. Every emphasis has a byte that begins it and one that ends it;
// an end byte goes back to the text colour.
inline constexpr std::uint8_t kEmphasis1Begin = 6;
inline constexpr std::uint8_t kEmphasis1End = 5;
inline constexpr std::uint8_t kEmphasis2Begin = 16;
inline constexpr std::uint8_t kEmphasis2End = 17;
inline constexpr std::uint8_t kEmphasis3Begin = 3;
inline constexpr std::uint8_t kEmphasis3End = 4;

// The colour a control byte switches to.
enum class Emphasis { kText, kEmphasis1, kEmphasis2, kEmphasis3 };
constexpr Emphasis EmphasisOf(std::uint8_t control) {
  switch (control) {
    case kEmphasis1Begin: return Emphasis::kEmphasis1;
    case kEmphasis2Begin: return Emphasis::kEmphasis2;
    case kEmphasis3Begin: return Emphasis::kEmphasis3;
    default: return Emphasis::kText;
  }
}

// Dictionary codes of a packed document: code c stands for PackDictionary
// entry c - kFirstDictionaryCode.
inline constexpr std::uint8_t kFirstDictionaryCode = 127;
inline constexpr std::uint8_t kLastDictionaryCode = 254;

// Prefixes the screen does not show (plain characters to the decoder): a
// screen-only line, and a program marker from "[X" up to the next "]".
inline constexpr std::string_view kScreenOnlyPrefix = "-C-";
inline constexpr std::string_view kProgramMarkerOpen = "[X";
inline constexpr char kProgramMarkerClose = ']';

// A set of byte values, tested bit by bit.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  constexpr ByteSet& Add(std::uint8_t b) {
    bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    return *this;
  }
  constexpr ByteSet& AddRange(std::uint8_t first, std::uint8_t last) {
    for (unsigned b = first; b <= last; ++b) Add(static_cast<std::uint8_t>(b));
    return *this;
  }
  constexpr ByteSet& Add(const ByteSet& other) {
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
    return *this;
  }
  constexpr bool Contains(std::uint8_t b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

inline constexpr ByteSet kControlBytes = ByteSet()
                                             .Add(kEmphasis1Begin)
                                             .Add(kEmphasis1End)
                                             .Add(kEmphasis2Begin)
                                             .Add(kEmphasis2End)
                                             .Add(kEmphasis3Begin)
                                             .Add(kEmphasis3End);
inline constexpr ByteSet kDictionaryCodes = ByteSet().AddRange(kFirstDictionaryCode, kLastDictionaryCode);
inline constexpr ByteSet kNoBytes;

constexpr bool IsAttributeControl(std::uint8_t b) { return kControlBytes.Contains(b); }
constexpr bool IsDictionaryCode(std::uint8_t b) { return kDictionaryCodes.Contains(b); }
constexpr bool IsPictureMarker(std::uint8_t b) { return b == kPictureAttrMarker || b == kPictureCharMarker; }

}  // namespace selfdoc::line_format
