#pragma once
// The clusters of more than one code point that screen cells show (a letter
// and its marks, an emoji sequence), each kept once for the program's run
// under a number: a cell holds the number, so that cells stay small and two
// cells of one cluster compare equal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace selfdoc {

class ClusterTable {
 public:
  // Numbers fit in 21 bits (a cell's code point field).
  static constexpr std::uint32_t kCapacity = 1u << 21;

  // The process's one table.
  static ClusterTable& Shared();

  // The number of cluster (UTF-8, as shown), which takes width cells (the
  // same for every call with that cluster); nothing once the table is full.
  std::optional<std::uint32_t> Intern(std::string_view cluster, int width);
  // The cluster of a number given out and its cells; "" and 1 for any other.
  std::string_view Text(std::uint32_t number) const;
  int Width(std::uint32_t number) const;
  std::uint32_t size() const;

 private:
  ClusterTable();
  struct Impl;
  Impl* impl_;
};

}  // namespace selfdoc
