#pragma once
// What both fuzz targets do with a loaded document: decode every line both
// ways and walk every line's bytes as the line drawer does, checking that no
// walk passes the line's carriage return.

#include <cstdlib>

#include "document/document.h"
#include "document/line_decoder.h"

namespace selfdoc::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline void WalkDocument(const Document& document) {
  LineDecoder decoder(document);
  for (int n = 0; n <= document.storedLineCount() + 1; ++n) {
    const LineText dropped = decoder.FetchLine(n, false);
    const LineText kept = decoder.FetchLine(n, true);
    Check(dropped.size() <= kept.size());
    if (n > document.lineCount()) Check(kept.empty());
  }
  for (int n = 1; n <= document.storedLineCount(); ++n) {
    decoder.SelectVolume(n);
    std::size_t position = decoder.LineStart(n);
    std::size_t end = position;
    while (decoder.ByteAt(end) != 13) ++end;
    decoder.ClassifyLine(position);
    if (!decoder.pictureLine) continue;
    ++position;
    while (decoder.ByteAt(position) != 13) {
      const std::size_t before = position;
      decoder.ReadRun(position, 0x07);
      Check(position > before || decoder.ByteAt(position) == 13);
      Check(position <= end);
      Check(decoder.runBytes == position - before && decoder.runBytes <= 9);
    }
    Check(position == end);
  }
  for (int i = 0; i <= document.menuEntryCount() + 1; ++i) Check(document.menuEntry(i).size() <= 40);
  for (int i = 0; i <= document.sectionCount() + 1; ++i) Check(document.sectionStart(i) <= document.lineCount());
  for (int i = 0; i <= document.infoLineCount() + 1; ++i) Check(document.infoLine(i).size() <= 58);
  for (int i = 0; i <= document.titleLineCount() + 1; ++i) Check(document.titleLine(i).size() <= 40);
  for (int code = 0; code < 256; ++code) Check(document.dictionaryEntry(static_cast<std::uint8_t>(code)).size() <= 6);
  Check(document.title().size() <= 30);
}

}  // namespace selfdoc::fuzz
