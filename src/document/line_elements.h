#pragma once
// The one walk over a stored line: an iterator that yields the line's
// elements in order (markers, picture runs with their escapes, dictionary
// entries, tabs, attribute control bytes, plain bytes, the end), each with
// its place in the volume and its width in the decoded text. Decoding, the
// line drawer, the authoring tool and the checks all walk lines with it, so
// the format's rules live here once.
//
// Inline, because FetchLine's loop over packed prose runs through Next() for
// every byte and must stay branch-free between plain bytes and codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/image_layout.h"
#include "document/line_format.h"

namespace selfdoc {

class Document;

// The bytes of one text volume. Past the volume's end every byte reads as a
// carriage return, so no walk can leave the volume.
class VolumeBytes {
 public:
  explicit VolumeBytes(const std::uint8_t* bytes) : bytes_(bytes) {}
  std::uint8_t ByteAt(std::size_t position) const {
    return position < layout::kVolumeSize ? bytes_[position] : line_format::kCarriageReturn;
  }
  // Two escape bytes in a row: an escape begins at position.
  bool IsEscape(std::size_t position) const {
    return ByteAt(position) == line_format::kEscapeByte && ByteAt(position + 1) == line_format::kEscapeByte;
  }
  // The value of the escape at position; advances past it. An escape cut
  // short by the carriage return (0, 0, 13) gives 0 and stops on the carriage
  // return, which is never stepped over.
  std::uint8_t ReadEscape(std::size_t& position) const {
    const std::uint8_t digit = ByteAt(position + 2);
    if (digit == line_format::kCarriageReturn) {
      position += 2;
      return 0;
    }
    position += line_format::kEscapeSize;
    return line_format::EscapeValue(digit);
  }

 private:
  const std::uint8_t* bytes_;
};

// One stored line: its volume and the offset of its first byte.
struct StoredLine {
  VolumeBytes bytes;
  std::size_t start = 0;
};

// What a line's first bytes make of it.
struct LineShape {
  bool literalLine = false;      // began with the literal marker
  bool pictureAttrLine = false;  // picture line of attribute runs
  bool pictureCharLine = false;  // picture line of character runs
  bool dictionaryCodes = false;  // bytes 127..254 stand for dictionary entries
  std::size_t hiddenPrefix = 0;  // bytes of a prefix the screen does not show
  bool pictureLine() const { return pictureAttrLine || pictureCharLine; }
};

// The shape as the decoded text sees it: a picture marker first, else the
// literal marker; no hidden prefix.
LineShape TextShape(const StoredLine& line, bool packed);
// The shape as the screen sees it: the literal marker first, then a picture
// marker; a text line may begin with a screen-only prefix or a program
// marker, which the screen does not show.
LineShape ScreenShape(const StoredLine& line, bool packed);

// One run of a picture line.
struct StoredRun {
  std::uint8_t attr = 0;
  std::uint8_t character = ' ';
  std::uint8_t count = 0;
  std::uint8_t bytes = 0;  // stored bytes the run took (at most 9)
  // Every item was read. A run cut short by the line's carriage return
  // leaves the items it could not read at their previous values and adds
  // nothing to the line.
  bool complete = false;
};

// Text an element stands for lies in storage of at least this many bytes, so
// that a caller may copy that many at once and count only text.size().
inline constexpr std::size_t kElementTextStorage = 8;
struct alignas(kElementTextStorage) PaddedText {
  char bytes[kElementTextStorage] = {};
};

// Every byte value as a one-character text, and the tab's blanks.
inline constexpr std::array<PaddedText, 256> kByteTexts = [] {
  std::array<PaddedText, 256> texts{};
  for (std::size_t b = 0; b < texts.size(); ++b) texts[b].bytes[0] = static_cast<char>(b);
  return texts;
}();
inline constexpr PaddedText kTabText = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
static_assert(line_format::kTabWidth == kElementTextStorage);

// The PackDictionary's entries as padded texts, code 127 first.
class DictionaryTexts {
 public:
  explicit DictionaryTexts(const Document& document);
  const char* Data(std::size_t entry) const { return texts_[entry].bytes; }
  std::uint8_t Length(std::size_t entry) const { return lengths_[entry]; }

 private:
  std::array<PaddedText, layout::kDictionaryEntries> texts_{};
  std::array<std::uint8_t, layout::kDictionaryEntries> lengths_{};
};

enum class ElementKind : std::uint8_t {
  kLiteralMarker,
  kPictureMarker,
  kHiddenPrefix,  // screen shape only: "-C-" or a program marker
  kPictureRun,
  kDictionaryEntry,
  kTab,
  kControl,  // an attribute control byte
  kPlain,    // a character standing for itself
  kEnd,      // the carriage return; every later call gives it again
};

struct LineElement {
  ElementKind kind = ElementKind::kEnd;
  std::uint8_t byte = line_format::kCarriageReturn;  // the stored byte (a marker, code, control or character)
  // What the element adds to the text when control bytes are kept: a plain
  // or control byte itself, a tab's blanks, an entry's text; empty for the
  // rest. Always in storage of kElementTextStorage bytes.
  std::string_view text{kByteTexts[0].bytes, 0};
  StoredRun run;              // kPictureRun: the run as read
  std::size_t position = 0;   // offset of its first byte in the volume
  std::size_t bytes = 0;      // stored bytes it takes
  // Columns it takes in the decoded text: 1 for a plain byte, the tab width,
  // an entry's length, a complete run's count; 0 for the rest (control bytes
  // take no column). Summed, the widths give each element's place in the
  // text, and so on the screen.
  int width = 0;
};

class LineElements {
 public:
  // The elements of line in shape. Runs of a character-run line take
  // textAttr; previous gives the items that a run cut short keeps.
  LineElements(const StoredLine& line, const LineShape& shape, const DictionaryTexts& dictionary,
               std::uint8_t textAttr = 0, const StoredRun& previous = {})
      : bytes_(line.bytes),
        position_(line.start),
        shape_(shape),
        dictionary_(dictionary),
        codes_(shape.dictionaryCodes ? line_format::kDictionaryCodes : line_format::kNoBytes),
        textAttr_(textAttr),
        run_(previous) {}

  LineElement Next() {
    if (leading_ != Leading::kDone) [[unlikely]] {
      if (const LineElement marker = NextLeading(); marker.kind != ElementKind::kEnd) return marker;
    }
    if (shape_.pictureLine()) return NextRun();
    LineElement e;
    e.position = position_;
    const std::uint8_t b = bytes_.ByteAt(position_);
    e.byte = b;
    if (kSpecialBytes.Contains(b)) [[unlikely]] return Special(e);
    // A plain byte or a dictionary code: chosen without a branch, as codes
    // and plain bytes alternate at random in packed prose.
    ++position_;
    const bool isCode = codes_.Contains(b);
    const std::size_t entry = (b - std::size_t{line_format::kFirstDictionaryCode}) & 127u;
    const std::size_t length = isCode ? dictionary_.Length(entry) : 1;
    e.kind = isCode ? ElementKind::kDictionaryEntry : ElementKind::kPlain;
    e.text = std::string_view(isCode ? dictionary_.Data(entry) : kByteTexts[b].bytes, length);
    e.bytes = 1;
    e.width = static_cast<int>(length);
    return e;
  }

  // The next element is the end.
  bool AtEnd() const { return bytes_.ByteAt(position_) == line_format::kCarriageReturn; }
  // Offset of the next element in the volume.
  std::size_t position() const { return position_; }
  const LineShape& shape() const { return shape_; }
  // The run last read (or previous, before the first).
  const StoredRun& run() const { return run_; }

 private:
  enum class Leading : std::uint8_t { kLiteral, kPicture, kPrefix, kDone };
  static constexpr line_format::ByteSet kSpecialBytes = line_format::ByteSet()
                                                            .Add(line_format::kCarriageReturn)
                                                            .Add(line_format::kTab)
                                                            .Add(line_format::kControlBytes);

  LineElement Element(ElementKind kind, std::size_t bytes) {
    LineElement e;
    e.kind = kind;
    e.byte = bytes_.ByteAt(position_);
    e.position = position_;
    e.bytes = bytes;
    position_ += bytes;
    return e;
  }

  // The markers and the hidden prefix, in the order they are stored; kEnd
  // once they are all given.
  LineElement NextLeading() {
    while (leading_ != Leading::kDone) {
      const Leading part = leading_;
      leading_ = static_cast<Leading>(static_cast<int>(leading_) + 1);
      if (part == Leading::kLiteral && shape_.literalLine) return Element(ElementKind::kLiteralMarker, 1);
      if (part == Leading::kPicture && shape_.pictureLine()) return Element(ElementKind::kPictureMarker, 1);
      if (part == Leading::kPrefix && shape_.hiddenPrefix > 0) {
        return Element(ElementKind::kHiddenPrefix, shape_.hiddenPrefix);
      }
    }
    return LineElement{};
  }

  LineElement Special(LineElement& e) {
    if (e.byte == line_format::kCarriageReturn) return e;
    ++position_;
    e.bytes = 1;
    if (e.byte == line_format::kTab) {
      e.kind = ElementKind::kTab;
      e.text = std::string_view(kTabText.bytes, line_format::kTabWidth);
      e.width = line_format::kTabWidth;
    } else {
      e.kind = ElementKind::kControl;
      e.text = std::string_view(kByteTexts[e.byte].bytes, 1);
    }
    return e;
  }

  // One item of a run: an escape or a value byte. False when the carriage
  // return comes first; the item then keeps its value and position rests on it.
  bool ReadItem(std::uint8_t& item) {
    const std::uint8_t b = bytes_.ByteAt(position_);
    if (b == line_format::kCarriageReturn) return false;
    if (bytes_.IsEscape(position_)) {
      const std::size_t before = position_;
      const bool cut = bytes_.ByteAt(position_ + 2) == line_format::kCarriageReturn;
      const std::uint8_t value = bytes_.ReadEscape(position_);
      run_.bytes = static_cast<std::uint8_t>(run_.bytes + (position_ - before));
      if (cut) return false;
      item = value;
      return true;
    }
    item = b;
    ++position_;
    ++run_.bytes;
    return true;
  }

  LineElement NextRun() {
    LineElement e;
    e.position = position_;
    if (AtEnd()) return e;
    run_.bytes = 0;
    run_.complete = false;
    if (shape_.pictureAttrLine) {
      if (!ReadItem(run_.attr)) return RunElement(e);
    } else {
      run_.attr = textAttr_;
    }
    if (ReadItem(run_.character) && ReadItem(run_.count)) run_.complete = true;
    return RunElement(e);
  }

  LineElement RunElement(LineElement& e) const {
    e.kind = ElementKind::kPictureRun;
    e.byte = bytes_.ByteAt(e.position);
    e.run = run_;
    e.bytes = run_.bytes;
    e.width = run_.complete ? run_.count : 0;
    return e;
  }

  VolumeBytes bytes_;
  std::size_t position_;
  LineShape shape_;
  const DictionaryTexts& dictionary_;
  const line_format::ByteSet& codes_;
  std::uint8_t textAttr_;
  StoredRun run_;
  Leading leading_ = Leading::kLiteral;
};

}  // namespace selfdoc
