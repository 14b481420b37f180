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
  return (line.bytes.ByteAt(q) == f::kProgramMarkerClose ? q + 1 : q) - at;
}

void SetPicture(LineShape& shape, std::uint8_t b) {
  shape.pictureAttrLine = b == f::kPictureAttrMarker;
  shape.pictureCharLine = b == f::kPictureCharMarker;
}

}  // namespace

LineShape TextShape(const StoredLine& line, bool packed) {
  LineShape shape;
  const std::uint8_t first = line.bytes.ByteAt(line.start);
  SetPicture(shape, first);
  shape.literalLine = !shape.pictureLine() && packed && first == f::kLiteralMarker;
  shape.dictionaryCodes = packed && !shape.literalLine;
  return shape;
}

LineShape ScreenShape(const StoredLine& line, bool packed) {
  LineShape shape;
  std::size_t at = line.start;
  shape.literalLine = packed && line.bytes.ByteAt(at) == f::kLiteralMarker;
  if (shape.literalLine) ++at;
  SetPicture(shape, line.bytes.ByteAt(at));
  if (!shape.pictureLine()) shape.hiddenPrefix = HiddenPrefixAt(line, at);
  shape.dictionaryCodes = packed && !shape.literalLine;
  return shape;
}

DictionaryTexts::DictionaryTexts(const Document& document) {
  // Load has checked that no entry is longer than 6.
  for (std::size_t i = 0; i < layout::kDictionaryEntries; ++i) {
    const std::string_view text = document.dictionaryEntry(static_cast<std::uint8_t>(f::kFirstDictionaryCode + i));
    std::memcpy(texts_[i].bytes, text.data(), text.size());
    lengths_[i] = static_cast<std::uint8_t>(text.size());
  }
}

}  // namespace selfdoc
