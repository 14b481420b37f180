/*
 * Chooses by setting, then by terminal name, whether hyperlinks are sent.
 */
#include "platform/host/hyperlink_support.h"

namespace selfdoc {

bool TerminalTakesHyperlinks(std::optional<std::string_view> term, std::optional<std::string_view> setting) {
  // Any value but "1" or "0" leaves the choice to the name.
  if (setting == "1") return true;
  if (setting == "0") return false;
  if (!term || term->empty()) return false;
  const std::string_view t = *term;
  if (t == "dumb" || t == "linux" || t.starts_with("linux-")) return false;
  // Prefixes: "vt" also covers "vt100".
  for (const std::string_view old : {"vt", "cons", "ansi", "pcansi", "sun", "cygwin"}) {
    if (t.starts_with(old)) return false;
  }
  return true;
}

}  // namespace selfdoc
