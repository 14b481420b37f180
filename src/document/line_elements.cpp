/*
 * Supplies the less frequent steps of the line walk, along with the screen's view of a line and
 * the dictionary's text table. Next() gives the leading markers through NextLeading first, then
 * turns to NextRun for picture lines or to Special for tabs, control bytes and the end. These
 * steps share position_, which never passes the carriage return, and run_, which carries item
 * values from one run to the next.
 */
#include "document/line_elements.h"

#include <cstring>

#include "document/document.h"

namespace selfdoc {

namespace {

namespace f = line_format;

bool BytesAre(const StoredLine& line, std::size_t at, std::string_view text) {
  // Each byte is read only after the one before it matched, so the
  // comparison never passes the carriage return.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (line.bytes.ByteAt(at + i) != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

// Bytes of the prefix at at that the screen does not show: "-C-", or "[X" up
// to and including the next "]" (to the line's end when there is none).
std::size_t HiddenPrefixAt(const StoredLine& line, std::size_t at) {
  if (BytesAre(line, at, f::kScreenOnlyPrefix)) return f::kScreenOnlyPrefix.size();
  if (!BytesAre(line, at, f::kProgramMarkerOpen)) return 0;
  std::size_t q = at + f::kProgramMarkerOpen.size();
  while (line.bytes.ByteAt(q) != f::kCarriageReturn && line.bytes.ByteAt(q) != f::kProgramMarkerClose) ++q;
  // A "[X" at 10 closed by "]" at 15 hides 6 bytes; with a carriage return at 15 instead it hides
  // 5, leaving the return to end the line.
  return (line.bytes.ByteAt(q) == f::kProgramMarkerClose ? q + 1 : q) - at;
}

void SetPicture(LineShape& shape, std::uint8_t b) {
  shape.pictureAttrLine = b == f::kPictureAttrMarker;
  shape.pictureCharLine = b == f::kPictureCharMarker;
}

}  // namespace

// Stepping over the literal marker first lets a picture marker or prefix behind it be recognised.
// hiddenPrefix does not include that marker, which the walk gives as an element of its own.
LineShape ScreenShape(const StoredLine& line, bool packed) {
  LineShape shape;
  std::size_t at = line.start;
  shape.literalLine = packed && line.bytes.ByteAt(at) == f::kLiteralMarker;
  if (shape.literalLine) ++at;
  SetPicture(shape, line.bytes.ByteAt(at));
  if (!shape.pictureLine()) {
    shape.hiddenPrefix = HiddenPrefixAt(line, at);
    shape.programMarker = shape.hiddenPrefix > 0 && BytesAre(line, at, f::kProgramMarkerOpen);
  }
  shape.dictionaryCodes = packed && !shape.literalLine;
  return shape;
}

DictionaryTexts::DictionaryTexts(const Document& document) {
  // Load has checked that no entry is longer than 6.
  for (std::size_t i = 0; i < layout::kDictionaryEntries; ++i) {
    const auto code = static_cast<std::uint8_t>(f::kFirstDictionaryCode + i);
    const std::string_view text = document.dictionaryEntry(code);
    // The table starts with each byte's own text, so this clears it before a shorter or empty
    // entry is copied in.
    texts_[code] = PaddedText{};
    if (!text.empty()) std::memcpy(texts_[code].bytes, text.data(), text.size());
    lengths_[code] = static_cast<std::uint8_t>(text.size());
  }
}

// Notes the position before stepping on. Text and width keep their empty defaults, so markers and
// prefixes add nothing to the decoded text.
LineElement LineElements::Element(ElementKind kind, std::size_t bytes) {
  LineElement e;
  e.kind = kind;
  e.byte = bytes_.ByteAt(position_);
  e.position = position_;
  e.bytes = bytes;
  position_ += bytes;
  return e;
}

LineElement LineElements::NextLeading() {
  while (leading_ != Leading::kDone) {
    const Leading part = leading_;
    // Moves on before testing the part, so each is given at most once. A literal line with a
    // prefix gives the literal marker, then on the next call passes over the picture step to the
    // prefix.
    leading_ = static_cast<Leading>(static_cast<int>(leading_) + 1);
    if (part == Leading::kLiteral && shape_.literalLine) return Element(ElementKind::kLiteralMarker, 1);
    if (part == Leading::kPicture && shape_.pictureLine()) return Element(ElementKind::kPictureMarker, 1);
    if (part == Leading::kPrefix && shape_.hiddenPrefix > 0) {
      return Element(ElementKind::kHiddenPrefix, shape_.hiddenPrefix);
    }
  }
  return LineElement{};
}

LineElement LineElements::Special(LineElement& e) {
  // The position stays put, so asking again gives the end again.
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

bool LineElements::ReadItem(std::uint8_t& item) {
  const std::uint8_t b = bytes_.ByteAt(position_);
  if (b == line_format::kCarriageReturn) return false;
  if (bytes_.IsEscape(position_)) {
    const std::size_t before = position_;
    // Has to be read before ReadEscape moves the position, as the 0 that call gives for a cut
    // escape does not tell it apart from a value. The two bytes of a cut escape still count in
    // run_.bytes.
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

LineElement LineElements::NextRun() {
  LineElement e;
  e.position = position_;
  if (AtEnd()) return e;
  run_.bytes = 0;
  run_.complete = false;
  // Attribute lines store three items a run; character lines store two and take the caller's
  // attribute.
  if (shape_.pictureAttrLine) {
    if (!ReadItem(run_.attr)) return RunElement(e);
  } else {
    run_.attr = textAttr_;
  }
  // The count is not tried once the character was cut short, so both keep their values from the
  // run before.
  if (ReadItem(run_.character) && ReadItem(run_.count)) run_.complete = true;
  return RunElement(e);
}

LineElement LineElements::RunElement(LineElement& e) const {
  e.kind = ElementKind::kPictureRun;
  e.byte = bytes_.ByteAt(e.position);
  e.run = run_;
  e.bytes = run_.bytes;
  // After a run of 12, a cut run may still hold 12 in count, so its width must be set to 0.
  e.width = run_.complete ? run_.count : 0;
  return e;
}

}  // namespace selfdoc
