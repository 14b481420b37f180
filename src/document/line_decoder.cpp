/*
 * Writes a stored line's text into a caller's buffer by pulling elements from a LineElements walk;
 * FetchLine wraps the same routine around a stack buffer. Picture lines expand their complete
 * runs, while text lines alternate bulk copying by AppendPlainText with single elements from
 * Next().
 */
#include "document/line_decoder.h"

#include <algorithm>
#include <cstring>

namespace selfdoc {

LineDecoder::LineDecoder(const Document& document) : document_(document), dictionary_(document) {}

LineText LineDecoder::FetchLine(int n, bool keepControls) const {
  char out[kDecodeRoom];
  return LineText(std::string_view(out, DecodeLine(n, keepControls, out)));
}

std::size_t LineDecoder::DecodeLine(int n, bool keepControls, char* out) const {
  if (n < 1 || n > document_.lineCount()) return 0;
  LineElements elements = TextElements(n);
  constexpr std::size_t kCapacity = LineText::kCapacity;
  std::size_t length = 0;

  if (elements.shape().pictureLine()) {
    while (length < kCapacity) {
      const LineElement e = elements.Next();
      if (e.kind == ElementKind::kEnd) break;
      // The picture marker and a run cut short also arrive here and add no text.
      if (e.kind != ElementKind::kPictureRun || !e.run.complete) continue;
      // With 5 characters of room left, a run of 20 writes only 5.
      const std::size_t count = std::min<std::size_t>(e.run.count, kCapacity - length);
      std::memset(out + length, RunChar(e.run.character), count);
      length += count;
    }
    return length;
  }

  // Plain bytes and dictionary codes in one go; every other element stores
  // kElementTextStorage bytes into out and counts those of its text.
  while (true) {
    elements.AppendPlainText(out, length, kCapacity);
    if (length >= kCapacity || elements.AtEnd()) break;
    const LineElement e = elements.Next();
    if (e.kind == ElementKind::kEnd) break;
    if (e.kind == ElementKind::kControl && !keepControls) continue;
    // length is below kCapacity here, so this fixed-size copy ends within kDecodeRoom.
    std::memcpy(out + length, e.text.data(), kElementTextStorage);
    length += e.text.size();
  }
  // A final tab or entry may carry length up to 7 past the capacity; the excess is not counted.
  return std::min(length, kCapacity);
}

}  // namespace selfdoc
