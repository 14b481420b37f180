#pragma once
// What a document stores that its author probably did not mean, though the
// viewer shows it: the warnings of `selfdoc check`, and of `selfdoc build`
// at the manuscript line each comes from.

#include <string>
#include <vector>

#include "document/document.h"

namespace selfdoc::authoring {

// The widest picture line the screen shows whole.
inline constexpr std::size_t kScreenColumns = 80;

struct Warning {
  enum class Place : std::uint8_t { kDocument, kLine };
  Place place = Place::kDocument;
  int line = 0;  // kLine: the stored line, menu picture lines after the manuscript's
  std::string text;
};

std::vector<Warning> DocumentWarnings(const Document& document);

// "line 3: text" for a line, the text alone for the document.
std::string WarningText(const Warning& warning);

}  // namespace selfdoc::authoring
