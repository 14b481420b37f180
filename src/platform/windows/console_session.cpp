#include "platform/windows/console_session.h"

#include <algorithm>
#include <stdexcept>

namespace selfdoc {

std::uint32_t ConsoleSession::ViewerInputMode(std::uint32_t shellMode, bool mouse) {
  using namespace console_mode;
  // No processed input (Ctrl-C arrives as a key), no line editing or echo;
  // window size events; the reader's QuickEdit kept unless the mouse is ours.
  std::uint32_t mode = kWindowInput | kExtendedFlags;
  if (mouse) {
    mode |= kMouseInput;
  } else {
    mode |= shellMode & kQuickEdit;
  }
  return mode;
}

ConsoleSession::ConsoleSession(ConsoleApi& api, Options options) : api_(api), options_(options) {
  if (!api_.BufferInfo(saved_.info) || !api_.InputMode(saved_.inputMode) || !api_.OutputMode(saved_.outputMode)) {
    throw std::runtime_error("standard input and output must be a console");
  }
  if (!api_.CursorInfo(saved_.cursor)) saved_.cursor = ConsoleCursorInfo{};
  saved_.title = api_.Title();
  window_ = saved_.info.window;
  Take();
}

void ConsoleSession::Take() {
  api_.SetInputMode(ViewerInputMode(saved_.inputMode, options_.mouse));
  if (!options_.title.empty()) api_.SetTitle(options_.title);
  active_ = true;
}

void ConsoleSession::Restore() {
  if (!active_.exchange(false)) return;
  api_.SetInputMode(saved_.inputMode);
  api_.SetOutputMode(saved_.outputMode);
  PutRowsBack();
  api_.SetWindow(saved_.info.window);
  api_.SetTextAttribute(saved_.info.attr);
  api_.SetCursorPosition(saved_.info.cursorX, saved_.info.cursorY);
  api_.SetCursorInfo(saved_.cursor);
  api_.SetTitle(saved_.title);
}

bool ConsoleSession::WriteCells(const ConsoleRect& area, const std::vector<ConsoleCell>& cells) {
  KeepRows(area.top, area.bottom);
  return api_.WriteCells(area, cells);
}

void ConsoleSession::KeepRows(int top, int bottom) {
  const std::lock_guard<std::mutex> hold(rowsLock_);
  const int width = saved_.info.width;
  top = std::max(top, 0);
  bottom = std::min(bottom, saved_.info.height - 1);
  // Each run of rows not kept yet in one read.
  for (int y = top; y <= bottom;) {
    if (saved_.rows.contains(y)) {
      ++y;
      continue;
    }
    int last = y;
    while (last < bottom && !saved_.rows.contains(last + 1)) ++last;
    std::vector<ConsoleCell> cells;
    if (api_.ReadCells(ConsoleRect{0, y, width - 1, last}, cells) &&
        cells.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(last - y + 1)) {
      for (int row = y; row <= last; ++row) {
        const auto from = cells.begin() + static_cast<std::ptrdiff_t>(row - y) * width;
        saved_.rows.emplace(row, std::vector<ConsoleCell>(from, from + width));
      }
    }
    y = last + 1;
  }
}

void ConsoleSession::PutRowsBack() {
  const std::lock_guard<std::mutex> hold(rowsLock_);
  ConsoleBufferInfo now;
  if (saved_.rows.empty() || !api_.BufferInfo(now)) return;
  // The rows go back where they were, as far as the buffer still has them:
  // a buffer the reader made smaller in the meantime keeps what fits. Rows
  // next to each other go in one write.
  const int width = std::min(now.width, saved_.info.width);
  auto row = saved_.rows.begin();
  while (row != saved_.rows.end() && row->first < now.height) {
    const int top = row->first;
    std::vector<ConsoleCell> block;
    int bottom = top - 1;
    while (row != saved_.rows.end() && row->first == bottom + 1 && row->first < now.height) {
      block.insert(block.end(), row->second.begin(), row->second.begin() + width);
      bottom = row->first;
      ++row;
    }
    api_.WriteCells(ConsoleRect{0, top, width - 1, bottom}, block);
  }
}

void ConsoleSession::Resume() {
  if (active_) return;
  Measure();
  Take();
  ++resumeCount_;
}

bool ConsoleSession::Measure() {
  ConsoleBufferInfo info;
  if (!api_.BufferInfo(info)) return false;
  const bool changed = info.window.width() != window_.width() || info.window.height() != window_.height();
  window_ = info.window;
  if (changed) resizeNoted_ = true;
  return changed;
}

bool ConsoleSession::TakeResize() {
  const bool noted = resizeNoted_;
  resizeNoted_ = false;
  return noted;
}

}  // namespace selfdoc
