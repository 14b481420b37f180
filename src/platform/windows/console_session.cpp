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
  const ConsoleRect whole{0, 0, saved_.info.width - 1, saved_.info.height - 1};
  if (!api_.ReadCells(whole, saved_.cells)) saved_.cells.clear();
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
  ConsoleBufferInfo now;
  // The cells go back where they were, as far as the buffer still has them:
  // a buffer the reader made smaller in the meantime keeps what fits.
  if (!saved_.cells.empty() && api_.BufferInfo(now)) {
    if (now.width == saved_.info.width && now.height == saved_.info.height) {
      api_.WriteCells(ConsoleRect{0, 0, now.width - 1, now.height - 1}, saved_.cells);
    } else {
      const int width = std::min(now.width, saved_.info.width);
      const int height = std::min(now.height, saved_.info.height);
      std::vector<ConsoleCell> part;
      part.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      for (int y = 0; y < height; ++y) {
        const auto row = saved_.cells.begin() + static_cast<std::ptrdiff_t>(y) * saved_.info.width;
        part.insert(part.end(), row, row + width);
      }
      api_.WriteCells(ConsoleRect{0, 0, width - 1, height - 1}, part);
    }
    api_.SetWindow(saved_.info.window);
  }
  api_.SetTextAttribute(saved_.info.attr);
  api_.SetCursorPosition(saved_.info.cursorX, saved_.info.cursorY);
  api_.SetCursorInfo(saved_.cursor);
  api_.SetTitle(saved_.title);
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
