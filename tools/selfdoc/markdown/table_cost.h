#pragma once
// A look at the lines of "|" before cmark-gfm reads the text. Its table
// reader keeps a row's cells in a list it walks to the end for each new
// cell, so that a row costs the square of its cells (a row of 60,000 "|"
// takes seconds), and it reads a paragraph again from its start at each line
// that could be a table's delimiter row under it ("-|-"), so that a long
// paragraph of such lines costs the square of its length. This scan bounds
// that work from above, cheaply, so that a text that would take too long is
// refused before cmark-gfm gets it.

#include <cstdint>
#include <string_view>

namespace selfdoc::authoring {

// More work than this, in cells and bytes walked, is refused: some tenths
// of a second; a document of the most lines and tables uses a few per cent.
inline constexpr std::uint64_t kMaxTableWork = 40'000'000;

// At least the cells and bytes cmark-gfm's table reader walks in text.
std::uint64_t TableWork(std::string_view text);

}  // namespace selfdoc::authoring
