#pragma once
// Screens as text a person can read: each row as UTF-8 (code page 437 bytes as
// their glyphs, control codes included), and each row's attributes as a
// compact string of one letter per cell with a legend. Comparison helpers give
// gtest failures that print the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_grid.h"

namespace selfdoc {

// Code page 437 bytes as UTF-8, each as the glyph the PC shows for it.
std::string Cp437ToUtf8(std::string_view bytes);

// Columns x1..x2 of row y as UTF-8 (a wide character once, for its two
// cells); trailing blanks are cut unless keepTrailing.
std::string RowText(const ScreenGrid& grid, int y, int x1 = 1, int x2 = ScreenGrid::kColumns,
                    bool keepTrailing = false);
// RowText of every row of the grid.
std::vector<std::string> ScreenRows(const ScreenGrid& grid);

// Maps attributes to the letters of an attribute string.
using AttrLegend = std::map<char, TextAttr>;

// Attributes of columns x1..x2 of row y, one letter per cell through legend; an
// attribute not in the legend shows as '?'.
std::string RowAttrs(const ScreenGrid& grid, int y, const AttrLegend& legend, int x1 = 1,
                     int x2 = ScreenGrid::kColumns);

// The rows first..last as a block to print: a column ruler, then per row its
// number, its text between bars and its attribute letters, then the legend
// (letters given in order of first appearance).
std::string RenderScreen(const ScreenGrid& grid, int first = 1, int last = -1);

// Rows from firstRow on read as expected (UTF-8, trailing blanks ignored).
::testing::AssertionResult RowsEqual(const ScreenGrid& grid, int firstRow, const std::vector<std::string>& expected);
// Columns x1.. of row y read as expected (UTF-8), blanks included.
::testing::AssertionResult TextAt(const ScreenGrid& grid, int x1, int y, std::string_view expected);
// Row y's attribute letters from column x1 on are expected, through legend.
::testing::AssertionResult AttrsAt(const ScreenGrid& grid, int x1, int y, const AttrLegend& legend,
                                   std::string_view expected);
// Every cell of the rectangle has attribute attr.
::testing::AssertionResult RectHasAttr(const ScreenGrid& grid, int x1, int y1, int x2, int y2, TextAttr attr);
// Two grids hold the same cells.
::testing::AssertionResult GridsEqual(const ScreenGrid& expected, const ScreenGrid& actual);

}  // namespace selfdoc
