/*
 * Turns the setting's text into a column limit, which WindowColumns then cuts to the width of a
 * given display.
 */
#include "viewer/wide_window.h"

#include <algorithm>
#include <charconv>

#include "platform/screen_grid.h"

namespace selfdoc {

int WideWindowLimit(const std::optional<std::string>& setting) {
  constexpr int kWidest = ScreenGrid::kMaxWideColumns;
  if (!setting || setting->empty() || *setting == "0") return ScreenGrid::kColumns;
  int columns = 0;
  const char* end = setting->data() + setting->size();
  const auto [stop, error] = std::from_chars(setting->data(), end, columns);
  // The whole text must parse: "100x", "40" and a number too big for an int all fall through to
  // kWidest.
  if (error == std::errc{} && stop == end && columns > ScreenGrid::kColumns) return std::min(columns, kWidest);
  return kWidest;
}

int WindowColumns(int limit, int displayColumns) {
  return std::clamp(std::min(limit, displayColumns), ScreenGrid::kColumns, ScreenGrid::kMaxWideColumns);
}

}  // namespace selfdoc
