#include "viewer/whole_line.h"

#include <algorithm>
#include <cstring>

namespace selfdoc {

namespace {

// What the buffer grows by at least: a page of prose between checks.
constexpr std::size_t kStep = 4096;

}  // namespace

char* WholeLine::Room(std::size_t need) {
  need += kElementTextStorage;
  if (buffer_.size() < need) buffer_.resize(std::max(need + kStep, 2 * buffer_.size()));
  return buffer_.data();
}

std::string_view WholeLine::Decode(int n, bool keepControls) {
  if (n < 1 || n > decoder_.document().lineCount()) return {};
  LineElements elements = decoder_.TextElements(n);
  std::size_t length = 0;

  if (elements.shape().pictureLine()) {
    for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
      if (e.kind != ElementKind::kPictureRun || !e.run.complete) continue;
      std::memset(Room(length + e.run.count) + length, LineDecoder::RunChar(e.run.character), e.run.count);
      length += e.run.count;
    }
    return {buffer_.data(), length};
  }

  // As DecodeLine: plain bytes and dictionary codes in one go, every other
  // element copied padded; the buffer grows whenever the run fills it.
  for (;;) {
    char* out = Room(length + kStep);
    elements.AppendPlainText(out, length, buffer_.size() - kElementTextStorage);
    if (elements.AtEnd()) break;
    if (length + kStep > buffer_.size() - kElementTextStorage) continue;  // filled: more room first
    const LineElement e = elements.Next();
    if (e.kind == ElementKind::kEnd) break;
    if (e.kind == ElementKind::kControl && !keepControls) continue;
    std::memcpy(out + length, e.text.data(), kElementTextStorage);
    length += e.text.size();
  }
  return {buffer_.data(), length};
}

}  // namespace selfdoc
