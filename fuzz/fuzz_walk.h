#pragma once
// What both fuzz targets do with a loaded document: decode every line both
// ways and walk every line's elements as the text and the screen read them,
// checking that no walk passes the line's carriage return.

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
  // Every line, as the text and as the screen read it: each element starts
  // where the one before it ended and takes at least one byte, and the walk
  // ends on the line's carriage return.
  for (int n = 1; n <= document.storedLineCount(); ++n) {
    const StoredLine line = decoder.Line(n);
    std::size_t end = line.start;
    while (line.bytes.ByteAt(end) != line_format::kCarriageReturn) ++end;
    for (const bool screen : {false, true}) {
      LineElements elements = screen ? decoder.ScreenElements(n, 0x07, {}) : decoder.TextElements(n, 0x07);
      std::size_t position = line.start;
      for (LineElement e = elements.Next(); e.kind != ElementKind::kEnd; e = elements.Next()) {
        Check(e.position == position && e.bytes > 0);
        if (e.kind == ElementKind::kPictureRun) Check(e.bytes == e.run.bytes && e.run.bytes <= 9);
        position += e.bytes;
        Check(position <= end && elements.position() == position);
      }
      Check(position == end && elements.AtEnd());
    }
  }
  for (int i = 0; i <= document.menuEntryCount() + 1; ++i) Check(document.menuEntry(i).size() <= 40);
  for (int i = 0; i <= document.sectionCount() + 1; ++i) Check(document.sectionStart(i) <= document.lineCount());
  for (int i = 0; i <= document.infoLineCount() + 1; ++i) Check(document.infoLine(i).size() <= 58);
  for (int i = 0; i <= document.titleLineCount() + 1; ++i) Check(document.titleLine(i).size() <= 40);
  for (int code = 0; code < 256; ++code) Check(document.dictionaryEntry(static_cast<std::uint8_t>(code)).size() <= 6);
  Check(document.title().size() <= 30);
}

}  // namespace selfdoc::fuzz
