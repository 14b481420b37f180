#include "selfdoc/manuscript/markup.h"

#include <array>
#include <charconv>
#include <utility>

#include "document/line_format.h"

namespace selfdoc::authoring {

namespace {

struct MarkupName {
  std::uint8_t byte;
  std::string_view name;
};

// Emphasis 1, 2 and 3 are the colours the viewer picks for control bytes 6,
// 16 and 3; each has a closing byte of its own (5, 17, 4) so that a document
// keeps which one was written.
namespace f = line_format;
constexpr std::array<MarkupName, 8> kNames = {{
    {f::kEmphasis1Begin, "1"},
    {f::kEmphasis1End, "/1"},
    {f::kEmphasis2Begin, "2"},
    {f::kEmphasis2End, "/2"},
    {f::kEmphasis3Begin, "3"},
    {f::kEmphasis3End, "/3"},
    {0, "#0"},
    {f::kFormFeed, "#12"},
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
  // {#N}: any byte by its number.
  if (name.size() < 2 || name[0] != kByteMarkup) return std::nullopt;
  unsigned value = 0;
  const char* end = name.data() + name.size();
  const auto [last, ec] = std::from_chars(name.data() + 1, end, value);
  if (ec != std::errc() || last != end || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

bool IsAttributeControlByte(std::uint8_t b) { return line_format::IsAttributeControl(b); }

int ColumnsOf(std::uint8_t b) {
  if (b == line_format::kTab) return line_format::kTabWidth;
  return IsAttributeControlByte(b) ? 0 : 1;
}

int ColumnsOfText(std::string_view bytes, TextEncoding encoding) {
  int columns = 0;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (encoding == TextEncoding::kUtf8 && (b & 0xC0) == 0x80) continue;
    columns += ColumnsOf(b);
  }
  return columns;
}

}  // namespace selfdoc::authoring
