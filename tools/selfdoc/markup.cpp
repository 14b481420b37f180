#include "selfdoc/markup.h"

#include <array>
#include <utility>

namespace selfdoc::authoring {

namespace {

struct MarkupName {
  std::uint8_t byte;
  std::string_view name;
};

// Emphasis 1, 2 and 3 are the colours the viewer picks for control bytes 6,
// 16 and 3; each has a closing byte of its own (5, 17, 4) so that a document
// keeps which one was written.
constexpr std::array<MarkupName, 8> kNames = {{
    {6, "1"}, {5, "/1"}, {16, "2"}, {17, "/2"}, {3, "3"}, {4, "/3"}, {0, "#0"}, {12, "#12"},
}};

}  // namespace

std::optional<std::string_view> MarkupFor(std::uint8_t b) {
  for (const auto& entry : kNames) {
    if (entry.byte == b) return entry.name;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> ByteForMarkup(std::string_view name) {
  for (const auto& entry : kNames) {
    if (entry.name == name) return entry.byte;
  }
  return std::nullopt;
}

bool IsAttributeControlByte(std::uint8_t b) {
  return b == 3 || b == 4 || b == 5 || b == 6 || b == 16 || b == 17;
}

}  // namespace selfdoc::authoring
