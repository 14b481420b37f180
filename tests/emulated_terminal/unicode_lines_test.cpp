// Lines of every script drawn on the grid by cells, sent by the terminal
// display and read back from a terminal emulator: each cell shows what the
// grid holds (wide characters in two cells, clusters with their marks, a
// character cut by the screen's edge as a blank), in a UTF-8 locale and,
// as code page 437 stand-ins and '?', outside one.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_terminal.h"
#include "platform/cp437.h"
#include "platform/pipe_terminal.h"
#include "platform/unicode/cp437_text.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {
namespace {

using testing::EmulatedCell;
using testing::EmulatedTerminal;
using testing::PipeTerminal;

constexpr int kColumns = ScreenGrid::kColumns;

struct Line {
  const char* name;
  std::string text;
  int x;  // where it starts
};

// The lines, each at the left edge and at the right (ending on column 80,
// and one column further, so that its last character is cut).
const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = [] {
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"CJK", "new URL('https://\xE6\xB8\xAC\xE8\xA9\xA6')"},
        {"ZWJ family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 family"},
        {"flag", "\xF0\x9F\x8F\x81 Basic \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
        {"VS16", "XHTML\xE2\x84\xA2 \xE2\x89\xA0 \xE2\x98\x83 \xE2\x9D\xA4\xEF\xB8\x8F"},
        {"combining accents", "cafe\xCC\x81 re\xCC\x81sume\xCC\x81 n\xCC\x83"},
        {"Devanagari", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 \xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80"},
        {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5 \xE0\xB8\x81\xE0\xB8\xB3"},
        {"Hebrew", "\xD7\xA9\xD6\xB8\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"},
        {"wide at the end", "abc\xE6\xB8\xAC\xE8\xA9\xA6"},
    };
    std::vector<Line> all;
    for (const auto& [name, text] : texts) {
      const int width = TextWidth(text);
      all.push_back({name, text, 1});
      all.push_back({name, text, kColumns - width + 1});
      all.push_back({name, text, kColumns - width + 2});
    }
    return all;
  }();
  return lines;
}

std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCodePoint decoded = DecodeUtf8At(text, at);
    out.push_back(decoded.ch);
    at += decoded.length;
  }
  return out;
}

std::string Hex(const std::u32string& chars) {
  std::ostringstream out;
  for (const char32_t c : chars) out << " U+" << std::hex << static_cast<std::uint32_t>(c);
  return chars.empty() ? " (empty)" : out.str();
}

// The cells a terminal that measures code point by code point puts a
// cluster in: each code point that takes cells begins one, the others join
// the one before.
struct PartCell {
  std::u32string chars;
  int width;
};
std::vector<PartCell> PartsOf(std::string_view cluster) {
  std::vector<PartCell> parts;
  for (const char32_t c : CodePoints(cluster)) {
    const int width = CodePointByCodePointWidth(CellText(ScreenCell::Unicode(ScreenCell::Kind::kNarrow, c, 0)));
    if (width > 0 || parts.empty()) {
      parts.push_back({std::u32string(1, c), std::max(width, 1)});
    } else {
      parts.back().chars.push_back(c);
    }
  }
  return parts;
}

bool SecondHalf(const EmulatedCell& shown) { return shown.chars.empty() || shown.chars[0] == static_cast<char32_t>(-1); }

::testing::AssertionResult CellShows(const EmulatedCell& shown, int x, const std::u32string& chars, int width,
                                     bool firstOnly) {
  const std::u32string got = shown.chars.empty() ? U" " : shown.chars;
  const bool same = firstOnly ? got[0] == chars[0] : got == chars;
  if (same && shown.width == width) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "column " << x << ": shows" << Hex(shown.chars) << " width " << shown.width
                                       << ", the grid holds" << Hex(chars) << " width " << width;
}

// Whether the emulator shows the grid's cell x of row y (and the cells it
// covers, which it gives): a character with its code points, in the cells
// a terminal puts its parts in (where the parts would take more cells than
// the character, as an emoji sequence's on a terminal that does not join
// them, its first part alone); a character whose other half is missing as
// a blank.
::testing::AssertionResult ShowsInUtf8(const ScreenGrid& grid, const EmulatedTerminal& emulator, int& x, int y) {
  const ScreenCell cell = grid.Cell(x, y);
  const EmulatedCell shown = emulator.Cell(x, y);
  if (!cell.IsUnicode()) return CellShows(shown, x, std::u32string(1, GlyphOf(cell.ch)), 1, false);
  const int width = CellWidth(cell);
  bool whole = !cell.IsContinuation();
  for (int k = 1; whole && k < width; ++k) whole = x + k <= kColumns && grid.Cell(x + k, y) == cell.Continuation();
  if (!whole) return CellShows(shown, x, U" ", 1, false);
  const std::string text = CellText(cell);
  const std::vector<PartCell> parts = PartsOf(text);
  int cells = 0;
  for (const PartCell& part : parts) cells += part.width;
  if (cells > width) {
    const ::testing::AssertionResult first = CellShows(shown, x, parts[0].chars, parts[0].width, true);
    x += width - 1;
    return first;
  }
  for (const PartCell& part : parts) {
    const ::testing::AssertionResult one = CellShows(emulator.Cell(x, y), x, part.chars, part.width, false);
    if (!one) return one;
    if (part.width == 2 && !SecondHalf(emulator.Cell(x + 1, y))) {
      return ::testing::AssertionFailure() << "column " << x + 1 << ": the second half holds" << Hex(emulator.Cell(x + 1, y).chars);
    }
    x += part.width;
  }
  --x;
  return ::testing::AssertionSuccess();
}

class UnicodeLinesOnEmulator : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
};

TEST_F(UnicodeLinesOnEmulator, EveryCellShowsWhatTheGridHoldsInAUtf8Locale) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8");
  EmulatedTerminal emulator(24, kColumns);
  ScreenGrid grid(terminal.display->RowCount());
  const std::vector<Line>& lines = Lines();
  // The table a screen at a time, each line on a row of its own over what
  // the screen before left there.
  for (std::size_t first = 0; first < lines.size(); first += static_cast<std::size_t>(grid.rows())) {
    for (int y = 1; y <= grid.rows(); ++y) {
      grid.FillRow(y, ScreenCell{'.', 0x07});
      const std::size_t n = first + static_cast<std::size_t>(y - 1);
      if (n < lines.size()) grid.PutText(lines[n].x, y, static_cast<TextAttr>(0x1E + y), lines[n].text);
    }
    terminal.display->Present(grid, CursorState{1, 1, 0, 0});
    emulator.Feed(terminal.TakeOutput());
    for (int y = 1; y <= grid.rows(); ++y) {
      const std::size_t n = first + static_cast<std::size_t>(y - 1);
      for (int x = 1; x <= kColumns; ++x) {
        const int column = x;
        EXPECT_TRUE(ShowsInUtf8(grid, emulator, x, y)) << "from column " << column << ", " << (n < lines.size() ? lines[n].name : "blank") << " at "
                                                        << (n < lines.size() ? lines[n].x : 0);
      }
    }
  }
}

TEST_F(UnicodeLinesOnEmulator, AHalfWrittenOverLeavesTheOtherHalfBlank) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8");
  EmulatedTerminal emulator(24, kColumns);
  ScreenGrid grid(terminal.display->RowCount());
  for (int y = 1; y <= grid.rows(); ++y) grid.PutText(1, y, 0x07, "\xE6\xB8\xAC\xE8\xA9\xA6\xE6\xB8\xAC\xE8\xA9\xA6 end");
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  emulator.Feed(terminal.TakeOutput());
  // Drawn over in bytes, as the classic drawing does: the first's second
  // half, the third's first.
  grid.SetCellAt(ScreenGrid::IndexOf(2, 3), ScreenCell{'x', 0x70});
  grid.SetCellAt(ScreenGrid::IndexOf(5, 3), ScreenCell{'y', 0x70});
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  emulator.Feed(terminal.TakeOutput());
  std::u32string row;
  for (int x = 1; x <= 10; ++x) row += SecondHalf(emulator.Cell(x, 3)) ? U"_" : emulator.Cell(x, 3).chars;
  EXPECT_EQ(row, U" x\u8A66_y \u8A66_ e") << Hex(row);
  for (int x = 1; x <= kColumns; ++x) EXPECT_TRUE(ShowsInUtf8(grid, emulator, x, 3));
}

TEST_F(UnicodeLinesOnEmulator, OutsideAUtf8LocaleCodePage437StandInsAndQuestionMarks) {
  PipeTerminal terminal("xterm-256color", "C");
  EmulatedTerminal emulator(24, kColumns);
  ScreenGrid grid(terminal.display->RowCount());
  grid.PutText(1, 1, 0x07, "caf\xC3\xA9 cafe\xCC\x81 \xE6\xB8\xAC! \xE2\x94\x80\xE2\x98\xBA \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9.");
  grid.SetCellAt(ScreenGrid::IndexOf(1, 2), ScreenCell{0x82, 0x07});  // é in bytes, as a classic document draws it
  terminal.display->Present(grid, CursorState{1, 1, 0, 0});
  const std::string bytes = terminal.TakeOutput();
  for (const char byte : bytes) EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << "nothing but ASCII goes out";
  emulator.Feed(bytes);
  std::string row;
  for (int x = 1; x <= 20; ++x) row += static_cast<char>(emulator.Cell(x, 1).ch);
  // é as the classic byte's stand-in, the wide 測 as '?' and a blank, ─ and ☺ as theirs.
  EXPECT_EQ(row, "cafe cafe ? ! -@ ? .");
  EXPECT_EQ(static_cast<char>(emulator.Cell(1, 2).ch), AsciiStandIn(0x82));
}

// A row whose strip shows past column 80: a wide character on columns 80
// and 81 shows whole, and as blanks once either half is written over.
TEST_F(UnicodeLinesOnEmulator, AWideCharacterAcrossColumn80OfAWideRow) {
  constexpr int kWidth = 100;
  PipeTerminal terminal("xterm-256color", "C.UTF-8", false, false, std::nullopt,
                        {{"COLUMNS", std::to_string(kWidth)}, {"LINES", "25"}});
  ::unsetenv("COLUMNS");
  ::unsetenv("LINES");
  EmulatedTerminal emulator(25, kWidth);
  ScreenGrid grid(terminal.display->RowCount());
  grid.SetWideColumns(kWidth);
  const std::string cjk = "\xE6\xB8\xAC\xE8\xA9\xA6\xE6\xB8\xAC";  // 測試測
  for (int y = 2; y <= 4; ++y) {
    grid.SetWideRow(y, true);
    grid.PutText(77, y, 0x1E, "a" + cjk + "b", kWidth);  // 測 on 78-79, 試 on 80-81, 測 on 82-83
  }
  const auto present = [&] {
    terminal.display->Present(grid, CursorState{1, 1, 0, 0});
    emulator.Feed(terminal.TakeOutput());
  };
  const auto row = [&](int y) {
    std::u32string out;
    for (int x = 77; x <= 85; ++x) {
      const EmulatedCell cell = emulator.Cell(x, y);
      out += cell.chars.empty() ? U" " : cell.chars[0] == static_cast<char32_t>(-1) ? U"_" : cell.chars;
    }
    return out;
  };
  present();
  for (int y = 2; y <= 4; ++y) EXPECT_EQ(row(y), U"a\u6E2C_\u8A66_\u6E2C_b ") << "row " << y << Hex(row(y));
  EXPECT_EQ(emulator.Cell(80, 2).width, 2);
  grid.SetWideCell(81, 3, ScreenCell{'x', 0x1E});  // over the second half
  grid.SetCellAt(ScreenGrid::IndexOf(80, 4), ScreenCell{'y', 0x1E});  // over the first
  present();
  EXPECT_EQ(row(2), U"a\u6E2C_\u8A66_\u6E2C_b ") << Hex(row(2));
  EXPECT_EQ(row(3), U"a\u6E2C_ x\u6E2C_b ") << Hex(row(3));
  EXPECT_EQ(row(4), U"a\u6E2C_y \u6E2C_b ") << Hex(row(4));
  // The row no longer wide: the character is cut by column 80.
  grid.SetWideRow(2, false);
  present();
  EXPECT_EQ(emulator.Cell(80, 2).chars, U" ") << Hex(emulator.Cell(80, 2).chars);
  EXPECT_EQ(emulator.Cell(78, 2).chars, U"\u6E2C") << "the first character stands";
}

TEST_F(UnicodeLinesOnEmulator, DamagedAndInvisibleTextNeverReachesTheTerminalRaw) {
  PipeTerminal terminal("xterm-256color", "C.UTF-8");
  EmulatedTerminal emulator(24, kColumns);
  ScreenGrid grid(terminal.display->RowCount());
  std::mt19937 random(30);
  // Bytes of every kind: bad UTF-8, C1 controls, bidi controls and
  // zero-width characters, marks, wide characters, emoji parts.
  const std::vector<std::string> pieces = {"a", "\xFF", "\x80", "\xE6\xB8", "\xC2\x85", "\xC2\x9B", "\xE2\x80\x8F",
                                           "\xE2\x80\xAE", "\xE2\x81\xA6", "\xEF\xBB\xBF", "\xE2\x80\x8B",
                                           "\xCC\x81", "\xE6\xB8\xAC", "\xE2\x80\x8D", "\xEF\xB8\x8F",
                                           "\xF0\x9F\x91\xA8", "\x1B", "\x07", "\xE2\x80\xA8", "\xED\xA0\x80"};
  for (int round = 0; round < 20; ++round) {
    for (int y = 1; y <= grid.rows(); ++y) {
      std::string line;
      for (int i = 0; i < 60; ++i) line += pieces[random() % pieces.size()];
      grid.PutText(static_cast<int>(random() % 40), y, 0x07, line);
    }
    terminal.display->Present(grid, CursorState{1, 1, 0, 0});
    const std::string bytes = terminal.TakeOutput();
    ASSERT_TRUE(IsValidUtf8(bytes)) << "round " << round;
    for (std::size_t at = 0; at < bytes.size();) {
      const DecodedCodePoint decoded = DecodeUtf8At(bytes, at);
      at += decoded.length;
      const char32_t c = decoded.ch;
      EXPECT_FALSE(c >= 0x80 && c < 0xA0) << "a C1 control, round " << round;
      EXPECT_FALSE(c == 0x2028 || c == 0x2029) << "a line separator, round " << round;
      EXPECT_FALSE(IsIgnorable(c) && c != 0x200D && c != 0xFE0F) << std::hex << static_cast<std::uint32_t>(c);
      EXPECT_FALSE(c < 0x20 && c != 0x1B && c != '\r' && c != '\n' && c != '\b') << "control " << static_cast<int>(c);
    }
    emulator.Feed(bytes);
    // And the screen shows what the grid holds: nothing sent moved or wrapped anything.
    for (int y = 1; y <= grid.rows(); ++y) {
      for (int x = 1; x <= kColumns; ++x) {
        const int column = x;
        ASSERT_TRUE(ShowsInUtf8(grid, emulator, x, y)) << "round " << round << ", row " << y << " from column " << column;
      }
    }
  }
}

}  // namespace
}  // namespace selfdoc
