#include "selfdoc/manuscript/closest_names.h"

#include <algorithm>
#include <cstddef>

namespace selfdoc::authoring {

namespace {

// The optimal string alignment distance: insertions, deletions,
// substitutions and swaps of two neighbours each cost one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  std::vector<std::size_t> d((a.size() + 1) * width);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

// The farthest a name may be and still be taken for a slip: one edit in a
// short word, two in a longer one, three in a long one.
std::size_t Tolerance(std::string_view typed) {
  if (typed.size() <= 4) return 1;
  return typed.size() <= 8 ? 2 : 3;
}

}  // namespace

std::vector<std::string> ClosestNames(std::string_view typed, std::span<const std::string_view> candidates) {
  // A mistyped name is short; a long word is no name at all.
  constexpr std::size_t kLongestTyped = 64;
  std::vector<std::string> nearest;
  if (typed.empty() || typed.size() > kLongestTyped) return nearest;
  const std::size_t tolerance = Tolerance(typed);
  std::size_t best = tolerance;
  for (const std::string_view candidate : candidates) {
    if (candidate == typed) continue;
    const std::size_t distance = EditDistance(typed, candidate);
    if (distance > tolerance) continue;
    if (distance < best) {
      best = distance;
      nearest.clear();
    }
    if (distance == best) nearest.emplace_back(candidate);
  }
  return nearest;
}

std::string DidYouMean(std::string_view typed, std::span<const std::string_view> candidates, std::string_view prefix) {
  const std::vector<std::string> nearest = ClosestNames(typed, candidates);
  if (nearest.empty()) return {};
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
    text += std::string(prefix) + nearest[i];
  }
  return text + "?)";
}

}  // namespace selfdoc::authoring
