#pragma once
// Reads a manuscript (UTF-8 text, the format of docs/manuscript-format.md)
// into a Manuscript. Refuses what is not well-formed: an unknown directive, a
// bad setting, unknown markup, malformed UTF-8, and, read into code page 437,
// a character outside it. Limits of the stored format (lengths, counts,
// volume space) are the compiler's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"

namespace selfdoc::authoring {

// The most refusals a read keeps; the rest are counted.
inline constexpr std::size_t kMaxKeptErrors = 50;

struct ReadResult {
  std::optional<Manuscript> manuscript;
  Diagnostic error;  // when manuscript is empty: the first refusal
  // Every refusal, each line read on after one: the first kMaxKeptErrors of
  // them, and how many there were.
  std::vector<Diagnostic> errors;
  std::size_t errorCount = 0;
  // Read into code page 437: the characters refused as outside it ("’
  // (U+2019)"), each at its line and column, the first kMaxKeptErrors of them.
  std::vector<Diagnostic> outsideCp437;
};

// encoding: what the text is stored as. Code page 437 (payload version 1's
// text, and version 2's when it holds no other character), or UTF-8, which
// takes every character (version 2 only).
ReadResult ReadManuscript(std::string_view text, const std::string& fileName,
                          TextEncoding encoding = TextEncoding::kCp437);

// Turns the markup text of one line into stored bytes. allowControls: a text
// line (attribute markup, tabs and links allowed) rather than a setting's string.
struct MarkupResult {
  std::optional<std::string> bytes;
  std::vector<TextLink> links;  // of a text line: {link TARGET}text{/link}
  std::string error;
  std::size_t errorOffset = 0;  // where in the text the refused part begins
  // The refusal is of this character, which code page 437 lacks.
  std::optional<char32_t> outsideCp437;
};
// In UTF-8 every character is stored as written, and {#N} of a byte above
// 127 as the character code page 437 shows for it.
MarkupResult ParseMarkup(std::string_view text, bool allowControls, TextEncoding encoding = TextEncoding::kCp437);

}  // namespace selfdoc::authoring
