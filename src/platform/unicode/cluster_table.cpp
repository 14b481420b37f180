/*
 * Interns clusters by handing out their position in two parallel deques as the number, with a hash
 * map leading from text back to number. Nothing is removed or rewritten, so a number stays good
 * once given out.
 */
#include "platform/unicode/cluster_table.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace selfdoc {

struct ClusterTable::Impl {
  std::deque<std::string> texts;  // stable: the map's keys view them
  std::deque<std::uint8_t> widths;
  std::unordered_map<std::string_view, std::uint32_t> numbers;
};

ClusterTable::ClusterTable() : impl_(new Impl) {}

ClusterTable& ClusterTable::Shared() {
  // Never destroyed: cells may be shown while the program ends.
  static ClusterTable* table = new ClusterTable;
  return *table;
}

std::optional<std::uint32_t> ClusterTable::Intern(std::string_view cluster, int width) {
  // A known cluster returns here, so the width of its first call stands.
  if (const auto found = impl_->numbers.find(cluster); found != impl_->numbers.end()) return found->second;
  if (impl_->texts.size() >= kCapacity) return std::nullopt;
  const auto number = static_cast<std::uint32_t>(impl_->texts.size());
  impl_->texts.emplace_back(cluster);
  impl_->widths.push_back(static_cast<std::uint8_t>(width));
  // The key must view the stored copy, not the caller's text, which may not outlive the call;
  // later appends to a deque leave that copy in place.
  impl_->numbers.emplace(impl_->texts.back(), number);
  return number;
}

std::string_view ClusterTable::Text(std::uint32_t number) const {
  return number < impl_->texts.size() ? std::string_view(impl_->texts[number]) : std::string_view();
}

int ClusterTable::Width(std::uint32_t number) const { return number < impl_->widths.size() ? impl_->widths[number] : 1; }

std::uint32_t ClusterTable::size() const { return static_cast<std::uint32_t>(impl_->texts.size()); }

}  // namespace selfdoc
