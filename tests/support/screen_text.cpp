#include "support/screen_text.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace selfdoc {

namespace {

// Code page 437 as the PC shows it: 00h blank, 01h-1Fh and 7Fh as their
// pictures, not as control codes.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string CutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Hex2(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t b) { return kCp437[b]; }

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string RowText(const ScreenGrid& grid, int y, int x1, int x2, bool keepTrailing) {
  std::string out;
  for (int x = x1; x <= x2; ++x) AppendUtf8(out, Cp437ToUnicode(grid.Cell(x, y).ch));
  return keepTrailing ? out : CutTrailingBlanks(out);
}

std::vector<std::string> ScreenRows(const ScreenGrid& grid) {
  std::vector<std::string> rows;
  for (int y = 1; y <= grid.rows(); ++y) rows.push_back(RowText(grid, y));
  return rows;
}

std::string RowAttrs(const ScreenGrid& grid, int y, const AttrLegend& legend, int x1, int x2) {
  std::string out;
  for (int x = x1; x <= x2; ++x) {
    const TextAttr attr = grid.Cell(x, y).attr;
    const auto found = std::find_if(legend.begin(), legend.end(), [attr](const auto& e) { return e.second == attr; });
    out.push_back(found == legend.end() ? '?' : found->first);
  }
  return out;
}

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
      const std::size_t n = order.size() - 2;
      if (n < kLetters.size()) legend[kLetters[n]] = attr;
    }
  }
  std::ostringstream out;
  std::string ruler = "    |";
  for (int x = 1; x <= ScreenGrid::kColumns; ++x) ruler.push_back(static_cast<char>('0' + x % 10));
  ruler += "|";
  out << ruler << "\n";
  for (int y = first; y <= last; ++y) {
    std::string number = std::to_string(y);
    number.insert(0, 3 - std::min<std::size_t>(3, number.size()), ' ');
    out << number << " |" << RowText(grid, y, 1, ScreenGrid::kColumns, true) << "| "
        << RowAttrs(grid, y, legend) << "\n";
  }
  out << "attributes:";
  for (TextAttr attr : order) {
    for (const auto& [letter, value] : legend) {
      if (value == attr) out << ' ' << letter << '=' << Hex2(attr) << 'h';
    }
  }
  out << "\n";
  return out.str();
}

::testing::AssertionResult RowsEqual(const ScreenGrid& grid, int firstRow, const std::vector<std::string>& expected) {
  std::ostringstream diff;
  bool same = true;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int y = firstRow + static_cast<int>(i);
    const std::string actual = RowText(grid, y);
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
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
  }
  const std::string actual = RowText(grid, y, x1, x1 + cells - 1, true);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at column " << x1 << " row " << y << ":\n  expected |" << expected
                                       << "|\n    actual |" << actual << "|\nscreen:\n" << RenderScreen(grid);
}

::testing::AssertionResult AttrsAt(const ScreenGrid& grid, int x1, int y, const AttrLegend& legend,
                                   std::string_view expected) {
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
      if (++count <= 10) wrong << " (" << x << "," << y << ")=" << Hex2(actual) << 'h';
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells of (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                                       << ") are not " << Hex2(attr) << "h:" << wrong.str()
                                       << (count > 10 ? " ..." : "") << "\nscreen:\n" << RenderScreen(grid);
}

::testing::AssertionResult GridsEqual(const ScreenGrid& expected, const ScreenGrid& actual) {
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
