#pragma once
// Whether a terminal is sent OSC 8 hyperlinks: SELFDOC_HYPERLINKS=1 or 0
// says so outright; else every terminal but those known to show the
// sequence as text or to have no use for it (the Linux console, a dumb one,
// the old VT and console types).

#include <optional>
#include <string_view>

namespace selfdoc {

bool TerminalTakesHyperlinks(std::optional<std::string_view> term, std::optional<std::string_view> setting);

}  // namespace selfdoc
