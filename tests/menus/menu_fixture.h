#pragma once
// Fixture documents for the menu tests: count sections of three lines each,
// section k starting with "Section k", its entry "Entry k".

#include <string>

#include "support/image_builder.h"

namespace selfdoc::fixtures {

inline FixtureDocument MenuDocument(int count, const std::string& entryPrefix = "Entry ") {
  FixtureDocument doc;
  doc.title = "Menus";
  for (int k = 1; k <= count; ++k) {
    doc.AddSection(entryPrefix + std::to_string(k), {"Section " + std::to_string(k), "second line", "third line"});
  }
  return doc;
}

// The first line of section k in a MenuDocument.
inline int SectionLine(int k) { return 3 * (k - 1) + 1; }

}  // namespace selfdoc::fixtures
