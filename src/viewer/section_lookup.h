#pragma once
// The section a line is in, found by halving where a document has more
// sections than a classic one can: such a document's starts are known to
// rise (its loader checks them). A classic document keeps the scans the
// viewer has always made, which also settle starts that do not rise.

#include <optional>

#include "document/document.h"

namespace selfdoc {

// A classic document's most sections.
inline constexpr int kScannedSections = 140;

// The last section whose start is at or before line (0 for none), where the
// sections are many; nullopt where the caller scans them as it always has.
inline std::optional<int> ManySectionsAt(const Document& document, int line) {
  const int count = document.sectionCount();
  if (count <= kScannedSections) return std::nullopt;
  int low = 0;  // start(low) <= line, with start(0) standing for minus infinity
  int high = count + 1;  // start(high) > line, start(count + 1) for infinity
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    if (document.sectionStart(middle) <= line) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace selfdoc
