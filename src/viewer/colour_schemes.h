#pragma once
// The fixed colour schemes of the viewer: five attributes each. Scheme 1 is
// the document's own colours and is not in this table.

#include <optional>
#include <string_view>

#include "platform/screen_grid.h"

namespace selfdoc {

struct SchemeAttrs {
  TextAttr text;
  TextAttr emphasis1;  // control byte 6
  TextAttr emphasis2;  // control byte 16
  TextAttr emphasis3;  // control byte 3
  TextAttr status;
};

inline constexpr int kLastColourScheme = 18;

// The attributes of fixed scheme k (0 or 2..18; above 18 gives 18's). Scheme 1
// gives scheme 0's values: the caller takes the document's own instead.
SchemeAttrs FixedColourScheme(int k);

// The scheme a command-line parameter asks for: its first six characters as
// a whole number from 0 to kLastColourScheme; nothing for any other.
std::optional<int> ColourSchemeParameter(std::string_view parameter);

}  // namespace selfdoc
