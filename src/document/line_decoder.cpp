#include "document/line_decoder.h"

#include <algorithm>
#include <cstring>

namespace selfdoc {

LineDecoder::LineDecoder(const Document& document) : document_(document), dictionary_(document) {}

LineElements LineDecoder::TextElements(int n, std::uint8_t textAttr, const StoredRun& previous) const {
  const StoredLine line = Line(n);
  return LineElements(line, TextShape(line, document_.packed() != 0), dictionary_, textAttr, previous);
}

LineElements LineDecoder::ScreenElements(int n, std::uint8_t textAttr, const StoredRun& previous) const {
  const StoredLine line = Line(n);
  return LineElements(line, ScreenShape(line, document_.packed() != 0), dictionary_, textAttr, previous);
}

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

  // Every element stores kElementTextStorage bytes into out and counts the
  // ones that belong to the text, so packed prose, where codes and plain
  // bytes alternate at random, runs without a branch between them.
  char out[LineText::kCapacity + kElementTextStorage];
  std::size_t length = 0;
  while (length < LineText::kCapacity) {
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
