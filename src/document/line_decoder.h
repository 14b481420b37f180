#pragma once
// Turns a stored line into text. Each line is decoded on demand in one forward
// pass over its elements (line_elements.h); nothing is cached and nothing is
// kept between calls.

#include <cstddef>
#include <cstdint>

#include "document/document.h"
#include "document/line_elements.h"
#include "platform/bounded_string.h"

namespace selfdoc {

class LineDecoder {
 public:
  explicit LineDecoder(const Document& document);

  // The classic volume (1 or 2) that holds line n.
  int VolumeOf(int n) const { return n <= document_.volumeSplit() ? 1 : 2; }
  // Line n's bytes; a line the document does not hold is empty.
  StoredLine Line(int n) const { return document_.Line(n); }

  // The elements of line n as the decoded text reads them, and as the screen
  // does (see TextShape and ScreenShape). Runs of a character-run line take
  // textAttr; previous gives the items a run cut short keeps.
  LineElements TextElements(int n, std::uint8_t textAttr = 0, const StoredRun& previous = {}) const {
    const StoredLine line = Line(n);
    return LineElements(line, TextShape(line, document_.packed() != 0), dictionary_, textAttr, previous);
  }
  LineElements ScreenElements(int n, std::uint8_t textAttr, const StoredRun& previous) const {
    const StoredLine line = Line(n);
    return LineElements(line, ScreenShape(line, document_.packed() != 0), dictionary_, textAttr, previous);
  }

  // The text of line n; empty above lineCount. keepControls keeps the
  // attribute control bytes.
  LineText FetchLine(int n, bool keepControls) const;
  // The same text written to out, which has room for kDecodeRoom bytes; gives
  // its length. For loops over many lines (find), which need no LineText.
  static constexpr std::size_t kDecodeRoom = LineText::kCapacity + kElementTextStorage;
  std::size_t DecodeLine(int n, bool keepControls, char* out) const;
  static char RunChar(std::uint8_t c) { return c >= 32 ? static_cast<char>(c) : ' '; }

  const Document& document() const { return document_; }

 private:
  const Document& document_;
  DictionaryTexts dictionary_;
};

// Shortens s while its last character is a blank.
template <std::size_t N>
void TrimTrailingBlanks(BoundedString<N>& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace selfdoc
