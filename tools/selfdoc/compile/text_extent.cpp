/*
 * Adds up the bytes of each section's lines and names up to three of the largest in one
 * diagnostic, biggest first.
 */
#include "selfdoc/compile/text_extent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace selfdoc::authoring {

std::optional<Diagnostic> LargestSectionsNote(const Manuscript& manuscript) {
  constexpr std::size_t kListed = 3;
  struct Size {
    std::size_t section;
    std::size_t bytes;
  };
  std::vector<Size> sizes;
  const auto& sections = manuscript.sections;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto first = static_cast<std::size_t>(std::max(sections[s].firstLine, 1)) - 1;
    const std::size_t end = s + 1 < sections.size() ? static_cast<std::size_t>(std::max(sections[s + 1].firstLine, 1)) - 1
                                                    : manuscript.lines.size();
    std::size_t bytes = 0;
    // The one added per line makes empty lines count too; the second bound covers a start beyond
    // the last line.
    for (std::size_t n = first; n < end && n < manuscript.lines.size(); ++n) bytes += manuscript.lines[n].bytes.size() + 1;
    sizes.push_back({s, bytes});
  }
  if (sizes.empty()) return std::nullopt;
  // Stable, so sections of equal size stay in manuscript order.
  std::stable_sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) { return a.bytes > b.bytes; });
  std::string text = "the largest sections, where a split helps most:";
  for (std::size_t k = 0; k < sizes.size() && k < kListed; ++k) {
    const SectionStart& section = sections[sizes[k].section];
    text += std::string(k == 0 ? " " : ", ") + "\"" + section.menuEntry.value_or("(no entry)") + "\" at line " +
            std::to_string(section.sourceLine) + " (" + std::to_string(sizes[k].bytes) + " bytes unpacked)";
  }
  return Diagnostic{0, text};
}

}  // namespace selfdoc::authoring
