#include "document/line_decoder.h"

#include <algorithm>
#include <cstring>

namespace selfdoc {

LineDecoder::LineDecoder(const Document& document) : document_(document), dictionary_(document) {}

LineText LineDecoder::FetchLine(int n, bool keepControls) const {
  LineText result;
  if (n < 1 || n > document_.lineCount()) return result;
  LineElements elements = TextElements(n);

  if (elements.shape().pictureLine()) {
    while (result.size() < LineText::kCapacity) {
      const LineElement e = elements.Next();
      if (e.kind == ElementKind::kEnd) break;
      if (e.kind == ElementKind::kPictureRun && e.run.complete) result.append(e.run.count, RunChar(e.run.character));
    }
    return result;
  }

  // Plain bytes and dictionary codes in one go; every other element stores
  // kElementTextStorage bytes into out and counts those of its text.
  char out[LineText::kCapacity + kElementTextStorage];
  std::size_t length = 0;
  while (true) {
    elements.AppendPlainText(out, length, LineText::kCapacity);
    if (length >= LineText::kCapacity || elements.AtEnd()) break;
    const LineElement e = elements.Next();
    if (e.kind == ElementKind::kEnd) break;
    if (e.kind == ElementKind::kControl && !keepControls) continue;
    std::memcpy(out + length, e.text.data(), kElementTextStorage);
    length += e.text.size();
  }
  result.assign(std::string_view(out, std::min(length, LineText::kCapacity)));
  return result;
}

}  // namespace selfdoc
