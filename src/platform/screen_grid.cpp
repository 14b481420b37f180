/*
 * Turns UTF-8 text into grid cells and cells back into UTF-8. PutText splits the text into
 * clusters, gets the leading cell of each from CellOfCluster and adds continuation cells for the
 * rest of its width. Sequences of several code points are kept in the shared ClusterTable, so such
 * a cell has meaning only together with that table.
 */
#include "platform/screen_grid.h"

#include "platform/cp437.h"
#include "platform/unicode/cluster_table.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {

int CellWidth(ScreenCell cell) {
  switch (cell.kind()) {
    case ScreenCell::Kind::kWide:
      return 2;
    case ScreenCell::Kind::kCluster:
      return ClusterTable::Shared().Width(cell.code());
    default:
      return 1;
  }
}

void AppendCellText(std::string& out, ScreenCell cell) {
  switch (cell.kind()) {
    case ScreenCell::Kind::kCp437:
      AppendUtf8(out, GlyphOf(cell.ch));
      return;
    case ScreenCell::Kind::kCluster:
      out += ClusterTable::Shared().Text(cell.code());
      return;
    default:
      AppendCodePoint(out, cell.code());
      return;
  }
}

std::string CellText(ScreenCell cell) {
  std::string out;
  AppendCellText(out, cell);
  return out;
}

ScreenCell CellOfCluster(std::string_view cluster, int width, TextAttr attr) {
  if (cluster.empty()) return ScreenCell{' ', attr};
  const auto lead = static_cast<unsigned char>(cluster[0]);
  if (lead < 0x80 && cluster.size() == 1) return ScreenCell{lead, attr};
  const std::string shown = ShownCluster(cluster);
  const DecodedCodePoint first = DecodeUtf8At(shown, 0);
  const auto single = [&](char32_t c) {
    return ScreenCell::Unicode(width >= 2 ? ScreenCell::Kind::kWide : ScreenCell::Kind::kNarrow, c, attr);
  };
  // Marks with no base (a cluster may begin with one after a control or an
  // ignorable character) stand on a no-break space: sent alone, a terminal
  // would put them on the cell before.
  const bool noBase = CodePointWidth(first.ch) == 0;
  // One code point fills the whole text: it fits in the cell itself. An "e" with a combining acute
  // is 3 bytes but first.length is 1, so it goes to the table.
  if (first.length == shown.size() && !noBase) return single(first.ch);
  const std::string text = noBase ? "\xC2\xA0" + shown : shown;
  // The width is stored with the text because the cell has room only for the number; CellWidth
  // asks the table for it.
  if (const std::optional<std::uint32_t> number = ClusterTable::Shared().Intern(text, width)) {
    return ScreenCell::Unicode(ScreenCell::Kind::kCluster, *number, attr);
  }
  return single(noBase ? U'\u00A0' : first.ch);
}

// With a wide character in columns 5 and 6, a write at 6 finds a continuation there and blanks 5,
// which keeps its own attribute. Column x itself is left to the write.
void ScreenGrid::BlankLeadingCellsBefore(int x, int y) {
  for (; x > 1 && AnyCell(x, y).IsContinuation(); --x) {
    const ScreenCell before = AnyCell(x - 1, y);
    SetAnyCell(x - 1, y, ScreenCell{' ', before.attr});
    if (!before.IsContinuation()) break;
  }
}

void ScreenGrid::BlankContinuationsFrom(int x, int y) {
  for (; x <= wideColumns() && AnyCell(x, y).IsContinuation(); ++x) SetAnyCell(x, y, ScreenCell{' ', AnyCell(x, y).attr});
}

int ScreenGrid::PutText(int x, int y, TextAttr attr, std::string_view text, int lastColumn) {
  lastColumn = std::min(lastColumn, wideColumns());
  if (y < 1 || y > rows_ || x > lastColumn) return x;
  ClusterReader reader(text);
  TextCluster cluster;
  bool blanked = false;
  while (reader.Next(cluster)) {
    if (cluster.width == 0) continue;
    if (x < 1) {
      // Columns before the first are dropped, as cells; a character that
      // reaches into column 1 leaves blanks there.
      for (int i = 0; i < cluster.width; ++i, ++x) {
        if (x >= 1) SetAnyCell(x, y, ScreenCell{' ', attr});
      }
      continue;
    }
    if (!blanked) {
      BlankLeadingCellsBefore(x, y);
      blanked = true;
    }
    // A wide character at column 80 with lastColumn 80 would need 81, so column 80 goes blank and
    // 81 is returned.
    if (x + cluster.width - 1 > lastColumn) {
      for (; x <= lastColumn; ++x) SetAnyCell(x, y, ScreenCell{' ', attr});
      break;
    }
    const ScreenCell lead = CellOfCluster(text.substr(cluster.begin, cluster.end - cluster.begin), cluster.width, attr);
    SetAnyCell(x++, y, lead);
    for (int i = 1; i < cluster.width; ++i) SetAnyCell(x++, y, lead.Continuation());
  }
  // Has to come after the loop, when x is the column after the last write: one narrow character
  // put on the first half of a wide one leaves its continuation at x.
  if (blanked) BlankContinuationsFrom(x, y);
  return x;
}

}  // namespace selfdoc
