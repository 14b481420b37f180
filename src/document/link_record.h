#pragma once
// A link: a span of one line that leads to a section or to an outside
// address. The viewer follows it; the tools write and dump it.

#include <string_view>

namespace selfdoc {

struct LinkRecord {
  int line = 0;         // the stored line, from 1
  int firstColumn = 0;  // the span, in columns of the line's decoded text, from 1
  int lastColumn = 0;   // inclusive
  int section = 0;      // the section it leads to (1..sectionCount); 0 for an address
  std::string_view address;  // the outside address when section is 0
};

}  // namespace selfdoc
