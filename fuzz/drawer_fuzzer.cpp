// Arbitrary lines drawn into the text window with arbitrary view settings:
// every line, at every row, must write all 80 cells of its own screen row and
// nothing outside it, whatever its bytes.
//
// Input: a flags byte (bit 0 packed, bit 1 break into volume 2 half way, bit 2
// a marked block, bit 3 draw past the end), the left margin, the column
// offset, the hidden character, a dictionary count byte and that many entries
// (code, length, characters), then the lines, separated by carriage returns.

#include <cstdint>
#include <string>
#include <vector>

#include "document/block_writer.h"
#include "fuzz_input.h"
#include "screen/screen.h"
#include "support/scripted_backend.h"
#include "support/viewer_test_access.h"
#include "viewer/viewer.h"

namespace {

std::vector<selfdoc::ScreenCell> RowCells(const selfdoc::ScreenGrid& grid, int y) {
  std::vector<selfdoc::ScreenCell> cells;
  for (int x = 1; x <= selfdoc::ScreenGrid::kColumns; ++x) cells.push_back(grid.Cell(x, y));
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using selfdoc::fuzz::Check;
  selfdoc::fuzz::Reader in{data, size};
  const std::uint8_t flags = in.Next();
  const std::uint8_t leftMargin = in.Next() % 81;
  const int columnOffset = in.Next() % 194;
  const std::uint8_t hiddenChar = in.Next();

  selfdoc::BlockWriter writer;
  writer.setPacked(flags & 1);
  writer.setLeftMargin(leftMargin);
  writer.setHiddenChar(hiddenChar);
  selfdoc::fuzz::WriteDictionaryAndLines(in, flags, writer);
  selfdoc::LoadResult loaded = selfdoc::Document::Load(std::move(writer).Take());
  Check(loaded.document.has_value());
  selfdoc::Document& document = *loaded.document;

  selfdoc::ScriptedServices scripted;
  selfdoc::Screen screen(scripted.services(), scripted.adapter);
  screen.video.InitVideo();
  screen.windows.InitWindows();
  screen.keyboard.InitKeyboard();
  selfdoc::Viewer viewer(scripted.services(), screen, document);
  selfdoc::ViewerState& state = selfdoc::ViewerTestAccess::State(viewer);
  state.screenRows = screen.grid.rows();
  state.lineCount = document.lineCountWord();
  state.columnOffset = columnOffset;
  state.marginBlanks.assign(std::string(leftMargin, ' '));
  // The menu picture's lines as well: drawn from where the manuscript ends.
  const bool picture = (flags & 8) != 0;
  state.markActive = (flags & 4) != 0;
  state.markFirst = 2;
  state.markLast = 4;

  // Each line is drawn twice, over two different fillings of its row: the row
  // must come out the same (every cell written), its neighbours untouched.
  const int rows = state.screenRows - 2;
  const auto draw = [&](int n, int r) {
    if (picture) {
      viewer.DrawPictureLine(n - state.lineCount, r);
    } else {
      viewer.DrawLine(n, r);
    }
  };
  for (int n = 0; n <= document.storedLineCount() + 1; ++n) {
    const int r = 2 + n % rows;
    const std::vector<selfdoc::ScreenCell> above = RowCells(screen.grid, r - 1);
    const std::vector<selfdoc::ScreenCell> below = RowCells(screen.grid, r + 1);
    screen.grid.FillRow(r, selfdoc::ScreenCell{'#', 0x5A});
    draw(n, r);
    const std::vector<selfdoc::ScreenCell> first = RowCells(screen.grid, r);
    screen.grid.FillRow(r, selfdoc::ScreenCell{'%', 0xA5});
    draw(n, r);
    Check(RowCells(screen.grid, r) == first);
    Check(RowCells(screen.grid, r - 1) == above);
    Check(RowCells(screen.grid, r + 1) == below);
  }
  viewer.ScrollWindow(selfdoc::ScrollDirection::kUp);
  viewer.ScrollWindow(selfdoc::ScrollDirection::kDown);
  Check(screen.grid.rows() == state.screenRows);
  return 0;
}
