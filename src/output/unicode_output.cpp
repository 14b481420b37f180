/*
 * Rewrites UTF-8 text for outputs that take only printable ASCII or code page 437. Both public
 * functions copy printable ASCII as it is and otherwise walk the text cluster by cluster.
 * AsciiTransliteration sends each cluster to AppendAsciiOf, while Cp437ForPrinter does so only
 * when the cluster has no exact code page 437 form. AppendAsciiOf settles a cluster as a whole, so
 * one unmatched part turns all of it into a single question mark.
 */
#include "output/unicode_output.h"

#include <utf8proc.h>

#include <array>
#include <optional>

#include "platform/unicode/cp437_text.h"
#include "platform/unicode/text_cells.h"
#include "platform/unicode/utf8.h"

namespace selfdoc {

namespace {

bool PrintableAscii(char32_t c) { return c >= 0x20 && c < 0x7F; }

// A mark that an accent is: left out of a letter taken apart. An overlay
// (the stroke of the not-equal sign) is not: without it the character means another.
bool DroppedMark(char32_t c) {
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
  const bool mark = property->category == UTF8PROC_CATEGORY_MN || property->category == UTF8PROC_CATEGORY_MC ||
                    property->category == UTF8PROC_CATEGORY_ME;
  // Combining class 1 is Unicode's class for overlays.
  return mark && property->combining_class != 1;
}

bool AllPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (!PrintableAscii(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// One character (a cluster) in ASCII: its decomposition without marks where
// that is all ASCII, nothing where it is only marks or invisible, else "?".
void AppendAsciiOf(std::string& out, std::string_view cluster) {
  std::string ascii;
  bool missing = false;
  for (std::size_t at = 0; at < cluster.size();) {
    const DecodedCodePoint d = DecodeUtf8At(cluster, at);
    at += d.length;
    if (PrintableAscii(d.ch)) {
      ascii.push_back(static_cast<char>(d.ch));
      continue;
    }
    // An e followed by a separate acute accent has kept its e above and loses the accent here.
    if (IsIgnorable(d.ch) || DroppedMark(d.ch)) continue;
    std::array<utf8proc_int32_t, 18> parts{};
    utf8proc_int32_t boundary = 0;
    const utf8proc_ssize_t count = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(d.ch), parts.data(), static_cast<utf8proc_ssize_t>(parts.size()),
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), &boundary);
    // utf8proc returns the length it needs even when that exceeds the array, so a larger count
    // must not be used to read parts.
    if (count < 0 || count > static_cast<utf8proc_ssize_t>(parts.size())) {
      missing = true;
      continue;
    }
    for (utf8proc_ssize_t i = 0; i < count; ++i) {
      const auto part = static_cast<char32_t>(parts[static_cast<std::size_t>(i)]);
      if (PrintableAscii(part)) {
        ascii.push_back(static_cast<char>(part));
      } else if (!DroppedMark(part)) {
        // The not-equal sign comes apart into = and an overlay, which lands here, so the cluster
        // becomes ? and not =.
        missing = true;
      }
    }
  }
  if (missing) {
    out.push_back('?');
  } else {
    out += ascii;
  }
}

}  // namespace

std::string AsciiTransliteration(std::string_view text) {
  if (AllPrintableAscii(text)) return std::string(text);
  std::string out;
  ClusterReader clusters(text);
  for (TextCluster c; clusters.Next(c);) AppendAsciiOf(out, text.substr(c.begin, c.end - c.begin));
  return out;
}

std::string Cp437ForPrinter(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Between the control bytes, character by character.
  std::size_t at = 0;
  // Each pass takes the run up to the next byte below 0x20, then copies that byte. Two control
  // bytes in a row give an empty run, which adds nothing.
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20) ++end;
    const std::string_view run = text.substr(at, end - at);
    if (AllPrintableAscii(run)) {
      out += run;
    } else {
      ClusterReader clusters(run);
      for (TextCluster c; clusters.Next(c);) {
        const std::string_view cluster = run.substr(c.begin, c.end - c.begin);
        if (const std::optional<std::string> byte = EncodeCp437Exactly(cluster)) {
          out += *byte;
        } else {
          AppendAsciiOf(out, cluster);
        }
      }
    }
    if (end < text.size()) out.push_back(text[end]);
    // After a run that reaches the end of the text this is size + 1, which also ends the loop.
    at = end + 1;
  }
  return out;
}

}  // namespace selfdoc
