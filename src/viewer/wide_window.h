#pragma once
// The wide window: on a display wider than 80 columns the text window can go
// on past column 80, so that a long line is seen whole. The title and status
// lines keep their 80 columns. It is off unless SELFDOC_WIDE asks for it:
// a number of 81 or more is the widest the window gets, any other value but
// "0" (or empty) lets it take the display's whole width.

#include <optional>
#include <string>
#include <string_view>

namespace selfdoc {

inline constexpr std::string_view kWideWindowVariable = "SELFDOC_WIDE";

// The widest window the setting allows: 80 when off.
int WideWindowLimit(const std::optional<std::string>& setting);
// The text window's columns on a display of displayColumns: the limit, cut
// to the display and to the grid's widest strip, and never below 80 (a
// display narrower than the wide window falls back to it, or to 80).
int WindowColumns(int limit, int displayColumns);

}  // namespace selfdoc
