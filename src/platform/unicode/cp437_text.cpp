/*
 * Converts between code page 437 bytes and UTF-8. Decoding maps byte by byte through GlyphOf;
 * encoding walks grapheme clusters, reduces each to one code point, composing it where needed, and
 * finds the byte by binary search in a table built from the same GlyphOf. The lenient encoder
 * tries the strict one on the whole text first and goes cluster by cluster only when that fails.
 */
#include "platform/unicode/cp437_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/cp437.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {
namespace {

// The glyphs of 0x80..0xFF and of the control bytes, sorted, with their bytes.
using GlyphTable = std::array<std::pair<char32_t, std::uint8_t>, 160>;

const GlyphTable& SortedGlyphs() {
  static const GlyphTable table = [] {
    GlyphTable sorted{};
    std::size_t n = 0;
    // 31 control pictures, 0x7F and 128 high bytes make 160 entries, exactly the array's size.
    // 0x00 and printable ASCII are left out: Cp437ByteOf answers every code point below 0x80
    // before it searches.
    for (int b = 1; b < 0x20; ++b) sorted[n++] = {GlyphOf(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b)};
    sorted[n++] = {GlyphOf(0x7F), 0x7F};
    for (int b = 0x80; b < 0x100; ++b) sorted[n++] = {GlyphOf(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b)};
    std::sort(sorted.begin(), sorted.begin() + static_cast<long>(n));
    return sorted;
  }();
  return table;
}

// The one code point that a cluster composes to, if it does.
std::optional<char32_t> ComposedCodePoint(std::string_view cluster) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(cluster.data()), static_cast<utf8proc_ssize_t>(cluster.size()),
                   &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::optional<char32_t> single;
  if (length > 0) {
    const std::string_view text(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
    const DecodedCodePoint first = DecodeUtf8At(text, 0);
    // The result counts only if its first code point uses up all the bytes: e and U+0301 compose
    // to U+00E9, two bytes long, and pass; a mark left over makes the text longer and fails.
    if (first.length == text.size()) single = first.ch;
  }
  // utf8proc_map allocates with malloc, so std::free must release the result; after an error the
  // pointer is null, which free accepts.
  std::free(composed);
  return single;
}

}  // namespace

std::string DecodeCp437(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto b = static_cast<std::uint8_t>(byte);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(byte);
    } else {
      AppendUtf8(out, GlyphOf(b));
    }
  }
  return out;
}

std::optional<std::uint8_t> Cp437ByteOf(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  const GlyphTable& table = SortedGlyphs();
  const auto end = table.begin() + 160;
  // Pairs sort by code point, then byte, so a search with byte 0 lands on the first entry for c,
  // or on the next larger code point when c is missing.
  const auto found = std::lower_bound(table.begin(), end, std::pair<char32_t, std::uint8_t>{c, 0});
  if (found == end || found->first != c) return std::nullopt;
  return found->second;
}

std::optional<std::string> EncodeCp437Exactly(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ClusterReader reader(text);
  TextCluster cluster;
  while (reader.Next(cluster)) {
    const std::string_view part = text.substr(cluster.begin, cluster.end - cluster.begin);
    // Control characters pass through here unchanged too, so a line feed stays 0x0A.
    if (part.size() == 1 && static_cast<unsigned char>(part[0]) < 0x80) {
      out.push_back(part[0]);
      continue;
    }
    if (cluster.width == 0) continue;  // nothing shown
    const DecodedCodePoint first = DecodeUtf8At(part, 0);
    std::optional<char32_t> single;
    if (first.length == part.size()) {
      single = first.ch;
    } else {
      single = ComposedCodePoint(ShownCluster(part));
    }
    const std::optional<std::uint8_t> byte = single ? Cp437ByteOf(*single) : std::nullopt;
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string EncodeCp437(std::string_view text, char fallback) {
  if (std::optional<std::string> exact = EncodeCp437Exactly(text)) return std::move(*exact);
  std::string out;
  ClusterReader reader(text);
  TextCluster cluster;
  while (reader.Next(cluster)) {
    const std::string_view part = text.substr(cluster.begin, cluster.end - cluster.begin);
    if (cluster.width == 0 && part.size() > 1) continue;
    const std::optional<std::string> one = EncodeCp437Exactly(part);
    // One fallback stands for a whole cluster, however many code points it has.
    out += one ? *one : std::string(1, fallback);
  }
  return out;
}

}  // namespace selfdoc
