// The keys a reader brings from a pager, bound where the viewer's own keys
// leave them free: j and k move a line, g and G go to the start and the end
// or, after a count typed in digits, to that line; NN% goes to a percentage
// and ':' asks for a line number. Space and b keep their own meanings (a line
// down, the block mark).

#include <algorithm>
#include <string_view>

#include "viewer/viewer.h"

namespace selfdoc {

namespace {

// A count stops growing here: no manuscript has this many lines.
constexpr long kCountLimit = 100000000;

}  // namespace

void Viewer::BindPagerCommands() {
  commands_.Bind(Ordinary('J'), [this] { LineDown(); });
  commands_.Bind(Ordinary('K'), [this] { LineUp(); });
  commands_.BindExact(Ordinary('g'), [this] { StartOrCountedLine(); });
  commands_.BindExact(Ordinary('G'), [this] { EndOrCountedLine(); });
  commands_.Bind(Ordinary('%'), [this] { CountedPercent(); });
  commands_.Bind(Ordinary(':'), [this] { AskLineNumber(); });
  for (int digit = 0; digit <= 9; ++digit) {
    commands_.Bind(Ordinary(static_cast<std::uint8_t>('0' + digit)), [this, digit] { AddCountDigit(digit); });
  }
}

void Viewer::AddCountDigit(int digit) { pendingCount_ = std::min(kCountLimit, pendingCount_ * 10 + digit); }

void Viewer::GoToLine(long n) {
  const long lastTop = state_.screenRows - 2 >= state_.lineCount ? 1 : state_.lineCount - PageStep();
  ScrollTo(static_cast<int>(std::clamp(n, 1L, std::max(1L, lastTop))));
}

void Viewer::GoToPercent(long percent) {
  const long cut = std::clamp(percent, 0L, 100L);
  GoToLine(static_cast<long>(std::max(1LL, cut * static_cast<long long>(state_.lineCount) / 100)));
}

void Viewer::StartOrCountedLine() {
  if (pendingCount_ > 0) {
    GoToLine(pendingCount_);
  } else {
    GoToStart();
  }
}

void Viewer::EndOrCountedLine() {
  if (pendingCount_ > 0) {
    GoToLine(pendingCount_);
  } else {
    GoToEnd();
  }
}

void Viewer::CountedPercent() { GoToPercent(pendingCount_); }

void Viewer::AskLineNumber() {
  const std::optional<LineText> typed = AskLine("Go to line (or NN%): ", "");
  if (!typed) return;
  std::string_view text = typed->view();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  const std::optional<long> number = ReadWholeNumber(text);
  if (!number || *number < 0) return;  // not a line number: the window stays
  if (percent) {
    GoToPercent(*number);
  } else {
    GoToLine(*number);
  }
}

}  // namespace selfdoc
