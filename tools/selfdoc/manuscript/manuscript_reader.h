#pragma once
// Reads a manuscript (UTF-8 text, the format of docs/manuscript-format.md)
// into a Manuscript. Refuses what is not well-formed: an unknown directive, a
// bad setting, unknown markup, a character outside code page 437. Limits of
// the stored format (lengths, counts, volume space) are the compiler's.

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
};

ReadResult ReadManuscript(std::string_view text, const std::string& fileName);

// Turns the markup text of one line into stored bytes. allowControls: a text
// line (attribute markup, tabs and links allowed) rather than a setting's string.
struct MarkupResult {
  std::optional<std::string> bytes;
  std::vector<TextLink> links;  // of a text line: {link TARGET}text{/link}
  std::string error;
  std::size_t errorOffset = 0;  // where in the text the refused part begins
};
MarkupResult ParseMarkup(std::string_view text, bool allowControls);

}  // namespace selfdoc::authoring
