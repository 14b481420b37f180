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
  for (int i = 0; i <= document.sectionCount() + 1; ++i) Check(document.sectionStart(i) <= document.lineCount());
  for (int i = 1; i <= document.menuEntryCount(); ++i) {
    Check(document.menuEntryLevel(i) >= 1 && document.menuEntryLevel(i) <= 6);
  }
  for (const LinkRecord& link : document.links()) {
    Check(link.line >= 1 && link.line <= document.storedLineCount() && link.firstColumn >= 1);
    Check(link.lastColumn >= link.firstColumn && link.section >= 0 && link.section <= document.sectionCount());
    Check(document.LinksOnLine(link.line).size() >= 1);
  }
  // The strings' own limits: a classic document's fields, a later one's
  // 64 KiB.
  const bool classic = document.formatVersion() == 1;
  const std::size_t entryMax = classic ? 40 : 65536, infoMax = classic ? 58 : 65536, titleMax = classic ? 30 : 65536;
  for (int i = 0; i <= document.menuEntryCount() + 1; ++i) Check(document.menuEntry(i).size() <= entryMax);
  for (int i = 0; i <= document.infoLineCount() + 1; ++i) Check(document.infoLine(i).size() <= infoMax);
  for (int i = 0; i <= document.titleLineCount() + 1; ++i) Check(document.titleLine(i).size() <= entryMax);
  for (int code = 0; code < 256; ++code) Check(document.dictionaryEntry(static_cast<std::uint8_t>(code)).size() <= 6);
  Check(document.title().size() <= titleMax);
}

}  // namespace selfdoc::fuzz
