/*
 * Reads the cells of a ScreenGrid back as UTF-8 text and as attribute letters, and compares them
 * with what a test expects. Columns and rows count from 1, and ranges include both ends. The
 * comparisons return a gtest AssertionResult; their failures describe the difference and, except
 * when two grids differ in row count, add the whole screen as RenderScreen draws it.
 */
#include "support/screen_text.h"

#include <algorithm>
#include <sstream>

#include "platform/cp437.h"

namespace selfdoc {

namespace {

std::string CutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Shows the low eight bits only, always as two digits: 7 gives "07".
std::string Hex2(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // The cast matters where char is signed: a byte such as 0x82 would otherwise reach GlyphOf as a
  // negative number turned into something else.
  for (char c : bytes) AppendUtf8(out, GlyphOf(static_cast<std::uint8_t>(c)));
  return out;
}

std::string RowText(const ScreenGrid& grid, int y, int x1, int x2, bool keepTrailing) {
  std::string out;
  for (int x = x1; x <= x2; ++x) {
    // A Unicode cell as its character; a wide one's second cell adds nothing.
    const ScreenCell cell = grid.Cell(x, y);
    if (!cell.IsContinuation()) AppendCellText(out, cell);
  }
  // Trimming works on the finished text, so a blank is dropped whatever its cell's attribute;
  // callers that need every column pass keepTrailing.
  return keepTrailing ? out : CutTrailingBlanks(out);
}

std::vector<std::string> ScreenRows(const ScreenGrid& grid) {
  std::vector<std::string> rows;
  for (int y = 1; y <= grid.rows(); ++y) rows.push_back(RowText(grid, y));
  return rows;
}

// Gives one letter for each cell, the second cell of a wide character included, so letter k (from
// 0) belongs to column x1 + k even where RowText has fewer characters. An attribute missing from
// the legend shows as '?'; if two letters share an attribute, the first in the legend's order is
// used.
std::string RowAttrs(const ScreenGrid& grid, int y, const AttrLegend& legend, int x1, int x2) {
  std::string out;
  for (int x = x1; x <= x2; ++x) {
    const TextAttr attr = grid.Cell(x, y).attr;
    const auto found = std::find_if(legend.begin(), legend.end(), [attr](const auto& e) { return e.second == attr; });
    out.push_back(found == legend.end() ? '?' : found->first);
  }
  return out;
}

// Works in two passes: the first gives every attribute in the chosen rows its letter, the second
// prints the rows with that finished legend. A negative or too large last means the bottom row.
std::string RenderScreen(const ScreenGrid& grid, int first, int last) {
  if (last < 0 || last > grid.rows()) last = grid.rows();
  first = std::max(first, 1);
  // Letters by first appearance: the attribute 07h is always '.'.
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  AttrLegend legend{{'.', 0x07}};
  std::vector<TextAttr> order{0x07};
  for (int y = first; y <= last; ++y) {
    for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
      const TextAttr attr = grid.Cell(x, y).attr;
      if (std::find(order.begin(), order.end(), attr) != order.end()) continue;
      order.push_back(attr);
      // The attribute is already in order, and 07h holds the first place, so 2 is taken off: the
      // first other attribute makes the size 2 and gets index 0, 'a'. After the 62 letters and
      // digits run out, further attributes get no legend entry and print as '?'.
      const std::size_t n = order.size() - 2;
      if (n < kLetters.size()) legend[kLetters[n]] = attr;
    }
  }
  std::ostringstream out;
  std::string ruler = "    |";
  // The ruler shows the last digit of each column number: column 9 is 9, column 10 is 0.
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) ruler.push_back(static_cast<char>('0' + x % 10));
  ruler += "|";
  out << ruler << "\n";
  for (int y = first; y <= last; ++y) {
    std::string number = std::to_string(y);
    // Pads to three characters, so row 7 becomes "  7". The min keeps the unsigned subtraction
    // from wrapping round for longer numbers.
    number.insert(0, 3 - std::min<std::size_t>(3, number.size()), ' ');
    out << number << " |" << RowText(grid, y, 1, ScreenGrid::kColumns, true) << "| "
        << RowAttrs(grid, y, legend) << "\n";
  }
  out << "attributes:";
  // Going through order lists the attributes by first appearance; the legend itself is keyed by
  // letter.
  for (TextAttr attr : order) {
    for (const auto& [letter, value] : legend) {
      if (value == attr) out << ' ' << letter << '=' << Hex2(attr) << 'h';
    }
  }
  out << "\n";
  return out.str();
}

::testing::AssertionResult RowsEqual(const ScreenGrid& grid, int firstRow, const std::vector<std::string>& expected) {
  // Differences are gathered over all the expected rows before failing, so one message shows each
  // of them. Rows outside the expected ones are not looked at.
  std::ostringstream diff;
  bool same = true;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int y = firstRow + static_cast<int>(i);
    const std::string actual = RowText(grid, y);
    // Both sides lose their trailing blanks, so expected rows need no padding to the screen's
    // width.
    const std::string wanted = CutTrailingBlanks(expected[i]);
    if (actual != wanted) {
      same = false;
      diff << "row " << y << ":\n  expected |" << wanted << "|\n    actual |" << actual << "|\n";
    }
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff.str() << "screen:\n" << RenderScreen(grid);
}

::testing::AssertionResult TextAt(const ScreenGrid& grid, int x1, int y, std::string_view expected) {
  // The expected text is UTF-8; count its code points to know how many cells.
  int cells = 0;
  for (char c : expected) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is two bytes but counts
    // once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
  }
  // Trailing blanks are kept here, so blanks at the end of the expected text must be on the screen
  // too.
  const std::string actual = RowText(grid, y, x1, x1 + cells - 1, true);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at column " << x1 << " row " << y << ":\n  expected |" << expected
                                       << "|\n    actual |" << actual << "|\nscreen:\n" << RenderScreen(grid);
}

::testing::AssertionResult AttrsAt(const ScreenGrid& grid, int x1, int y, const AttrLegend& legend,
                                   std::string_view expected) {
  // Each byte of expected stands for one cell: three letters from column 5 read columns 5 to 7. An
  // empty expected reads nothing and passes.
  const std::string actual = RowAttrs(grid, y, legend, x1, x1 + static_cast<int>(expected.size()) - 1);
  if (actual == expected) return ::testing::AssertionSuccess();
  std::ostringstream key;
  for (const auto& [letter, value] : legend) key << ' ' << letter << '=' << Hex2(value) << 'h';
  return ::testing::AssertionFailure() << "attributes at column " << x1 << " row " << y << " (" << key.str()
                                       << " ):\n  expected |" << expected << "|\n    actual |" << actual
                                       << "|\nscreen:\n" << RenderScreen(grid);
}

::testing::AssertionResult RectHasAttr(const ScreenGrid& grid, int x1, int y1, int x2, int y2, TextAttr attr) {
  std::ostringstream wrong;
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const TextAttr actual = grid.Cell(x, y).attr;
      if (actual == attr) continue;
      // Counting goes on past ten so the message gives the true total, while only the first ten
      // cells are listed.
      if (++count <= 10) wrong << " (" << x << "," << y << ")=" << Hex2(actual) << 'h';
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells of (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                                       << ") are not " << Hex2(attr) << "h:" << wrong.str()
                                       << (count > 10 ? " ..." : "") << "\nscreen:\n" << RenderScreen(grid);
}

::testing::AssertionResult GridsEqual(const ScreenGrid& expected, const ScreenGrid& actual) {
  // Checked first because the loop below reads both grids at the same coordinates, up to the
  // expected grid's last row.
  if (expected.rows() != actual.rows()) {
    return ::testing::AssertionFailure() << "row counts differ: expected " << expected.rows() << ", actual "
                                         << actual.rows();
  }
  std::ostringstream wrong;
  int count = 0;
  for (int y = 1; y <= expected.rows(); ++y) {
    for (int x = 1; x <= ScreenGrid::kColumns; ++x) {
      const ScreenCell a = expected.Cell(x, y);
      const ScreenCell b = actual.Cell(x, y);
      // Cells are compared whole with ScreenCell's own equality, though the message prints just ch
      // and attr. Columns past kColumns take no part.
      if (a == b) continue;
      if (++count <= 10) {
        wrong << " (" << x << "," << y << ") " << Hex2(a.ch) << '/' << Hex2(a.attr) << "h vs " << Hex2(b.ch) << '/'
              << Hex2(b.attr) << 'h';
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ (char/attr expected vs actual):" << wrong.str()
                                       << (count > 10 ? " ..." : "") << "\nexpected:\n" << RenderScreen(expected)
                                       << "actual:\n" << RenderScreen(actual);
}

}  // namespace selfdoc
