#pragma once
// The one walk over a stored line: an iterator that yields the line's
// elements in order (markers, picture runs with their escapes, dictionary
// entries, tabs, attribute control bytes, plain bytes, the end), each with
// its place in the volume and its width in the decoded text. Decoding, the
// line drawer, the authoring tool and the checks all walk lines with it, so
// the format's rules live here once.
//
// Inline, and with a fast way through plain bytes and dictionary codes
// (AppendPlainText), because FetchLine runs through every byte of packed prose.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "document/image_layout.h"
#include "document/line_format.h"

namespace selfdoc {

class Document;

// The bytes of one text volume, or of one block of lines. Past its end every
// byte reads as a carriage return, so no walk can leave it.
class VolumeBytes {
 public:
  explicit VolumeBytes(const std::uint8_t* bytes, std::size_t size = layout::kVolumeSize)
      : bytes_(bytes), size_(size) {}
  std::uint8_t ByteAt(std::size_t position) const {
    return position < size_ ? bytes_[position] : line_format::kCarriageReturn;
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
  std::size_t size_;
};

// One stored line: its volume (or block) and the offset of its first byte.
// keep holds a block read on demand for as long as the line is in use; it is
// empty for the lines of a volume that stays in memory.
struct StoredLine {
  VolumeBytes bytes;
  std::size_t start = 0;
  std::shared_ptr<const void> keep;
};

// What a line's first bytes make of it.
struct LineShape {
  bool literalLine = false;      // began with the literal marker
  bool pictureAttrLine = false;  // picture line of attribute runs
  bool pictureCharLine = false;  // picture line of character runs
  bool dictionaryCodes = false;  // bytes 127..254 stand for dictionary entries
  std::size_t hiddenPrefix = 0;  // bytes of a prefix the screen does not show
  // The hidden prefix is a program marker: the stored bytes (behind the
  // literal marker, if any) begin with "[X". Only such a line runs a program.
  bool programMarker = false;
  bool pictureLine() const { return pictureAttrLine || pictureCharLine; }
};

// The shape as the decoded text sees it: a picture marker first, else the
// literal marker; no hidden prefix.
inline LineShape TextShape(const StoredLine& line, bool packed) {
  LineShape shape;
  const std::uint8_t first = line.bytes.ByteAt(line.start);
  shape.pictureAttrLine = first == line_format::kPictureAttrMarker;
  shape.pictureCharLine = first == line_format::kPictureCharMarker;
  shape.literalLine = !shape.pictureLine() && packed && first == line_format::kLiteralMarker;
  shape.dictionaryCodes = packed && !shape.literalLine;
  return shape;
}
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
static_assert(sizeof(PaddedText) == kElementTextStorage, "the texts of a table lie kElementTextStorage apart");
// The length of every byte value's own text.
inline constexpr std::array<std::uint8_t, 256> kOnes = [] {
  std::array<std::uint8_t, 256> ones{};
  ones.fill(1);
  return ones;
}();
inline constexpr PaddedText kTabText = {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
static_assert(line_format::kTabWidth == kElementTextStorage);

// The text of every byte value in a line with dictionary codes, as padded
// texts: a code's entry, any other byte itself. One table for all 256 values,
// so that a walk through prose looks each byte up without a branch.
class DictionaryTexts {
 public:
  explicit DictionaryTexts(const Document& document);
  const char* Data(std::uint8_t b) const { return texts_[b].bytes; }
  std::uint8_t Length(std::uint8_t b) const { return lengths_[b]; }
  const std::array<std::uint8_t, 256>& LengthTable() const { return lengths_; }

 private:
  std::array<PaddedText, 256> texts_ = kByteTexts;
  std::array<std::uint8_t, 256> lengths_ = kOnes;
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
        keep_(line.keep),
        position_(line.start),
        shape_(shape),
        dictionary_(dictionary),
        textAttr_(textAttr),
        run_(previous),
        leading_(FirstLeading(shape)) {}

  LineElement Next() {
    if (leading_ != Leading::kDone) [[unlikely]] {
      if (const LineElement marker = NextLeading(); marker.kind != ElementKind::kEnd) return marker;
    }
    if (shape_.pictureLine()) return NextRun();
    LineElement e;
    e.position = position_;
    const std::uint8_t b = bytes_.ByteAt(position_);
    e.byte = b;
    if (kSpecialBytes.Contains(b)) return Special(e);
    ++position_;
    const Piece piece = PieceOf(b, shape_.dictionaryCodes);
    e.kind = piece.isCode ? ElementKind::kDictionaryEntry : ElementKind::kPlain;
    e.text = std::string_view(piece.data, piece.length);
    e.bytes = 1;
    e.width = static_cast<int>(piece.length);
    return e;
  }

  // The fast way through packed prose: appends to out, from out[length] on,
  // the texts of the plain bytes and dictionary entries that come next (the
  // texts Next() would give) and steps over them; stops before any other
  // element, or once length reaches limit. out must have room for limit +
  // kElementTextStorage bytes. Codes and plain bytes are told apart without
  // a branch, as they alternate at random: each byte's text comes from one
  // table, chosen once for the line.
  void AppendPlainText(char* out, std::size_t& length, std::size_t limit) {
    if (leading_ != Leading::kDone || shape_.pictureLine()) return;
    const bool codes = shape_.dictionaryCodes;
    const char* const texts = codes ? dictionary_.Data(0) : kByteTexts[0].bytes;
    const std::uint8_t* const lengths = codes ? &dictionary_.LengthTable()[0] : &kOnes[0];
    const VolumeBytes bytes = bytes_;
    std::size_t p = position_;
    std::size_t n = length;
    while (n < limit) {
      const std::uint8_t b = bytes.ByteAt(p);
      if (kSpecialBytes.Contains(b)) break;
      ++p;
      std::memcpy(out + n, texts + std::size_t{b} * kElementTextStorage, kElementTextStorage);
      n += lengths[b];
    }
    position_ = p;
    length = n;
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
  static Leading FirstLeading(const LineShape& shape) {
    if (shape.literalLine) return Leading::kLiteral;
    if (shape.pictureLine()) return Leading::kPicture;
    return shape.hiddenPrefix > 0 ? Leading::kPrefix : Leading::kDone;
  }
  // The text of a plain byte or dictionary code b.
  struct Piece {
    const char* data;
    std::size_t length;
    bool isCode;
  };
  Piece PieceOf(std::uint8_t b, bool codes) const {
    if (!codes) return {kByteTexts[b].bytes, 1, false};
    return {dictionary_.Data(b), dictionary_.Length(b), line_format::IsDictionaryCode(b)};
  }
  static constexpr line_format::ByteSet kSpecialBytes = line_format::ByteSet()
                                                            .Add(line_format::kCarriageReturn)
                                                            .Add(line_format::kTab)
                                                            .Add(line_format::kControlBytes);

  // The rarer elements, out of line so that Next() stays small enough to
  // inline.
  LineElement Element(ElementKind kind, std::size_t bytes);
  // The markers and the hidden prefix, in the order they are stored; kEnd
  // once they are all given.
  LineElement NextLeading();
  // The carriage return, a tab or a control byte at e.position.
  LineElement Special(LineElement& e);
  // One item of a run: an escape or a value byte. False when the carriage
  // return comes first; the item then keeps its value and position rests on it.
  bool ReadItem(std::uint8_t& item);
  LineElement NextRun();
  LineElement RunElement(LineElement& e) const;

  VolumeBytes bytes_;
  std::shared_ptr<const void> keep_;  // the line's block, while the elements are read
  std::size_t position_;
  LineShape shape_;
  const DictionaryTexts& dictionary_;
  std::uint8_t textAttr_;
  StoredRun run_;
  Leading leading_;  // the next marker or prefix to give, kDone when none is left
};

}  // namespace selfdoc
