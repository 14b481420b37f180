#pragma once
// The names nearest to a mistyped one, for a "did you mean" in a message:
// those at the least edit distance (a letter added, dropped, changed, or two
// neighbours swapped), when it is small beside the word's length.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc::authoring {

// The candidates nearest to typed, in their given order; none when even the
// nearest is too far to be a slip of the fingers.
std::vector<std::string> ClosestNames(std::string_view typed, std::span<const std::string_view> candidates);

// " (did you mean X?)", " (did you mean X or Y?)", or "" when nothing is
// near; each name is written with prefix before it ("@", "--").
std::string DidYouMean(std::string_view typed, std::span<const std::string_view> candidates,
                       std::string_view prefix = "");

}  // namespace selfdoc::authoring
