#pragma once
// What every search shows while it runs and when it fails.

#include <string_view>

namespace selfdoc::search_progress {

inline constexpr std::string_view kSearchingLine = " Searching (    ) ";
// The keyboard is polled and the percentage written at lines whose number is
// a multiple of this, counted from line 1 of the manuscript (for F and R) or
// from the line a directed search starts at.
inline constexpr int kPollLines = 80;
inline constexpr int kFailureMilliseconds = 1500;

}  // namespace selfdoc::search_progress
