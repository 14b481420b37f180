#pragma once
// The smallest screen the viewer draws on, and the line shown instead of the
// grid on one that is smaller, the same on every host.

#include <string>
#include <string_view>

namespace selfdoc {

inline constexpr int kMinScreenRows = 12;
inline constexpr int kMaxScreenRows = 255;

// surface names what the reader makes larger ("terminal", "window"). Cut to
// a short form where the long one would not fit the width, so that it is
// read whole.
std::string SizeNotice(std::string_view surface, int columns, int rows);

}  // namespace selfdoc
