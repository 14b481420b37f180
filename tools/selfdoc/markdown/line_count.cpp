/*
 * Checks a manuscript, its menu picture included, against the line limit of a classic document.
 * Within the limit it returns nothing; beyond it, one diagnostic that points at the first source
 * line over and names up to three of the largest sections.
 */
#include "selfdoc/markdown/line_count.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/image_layout.h"

namespace selfdoc::authoring {

std::optional<Diagnostic> TooManyLines(const Manuscript& manuscript) {
  const std::size_t lines = manuscript.lines.size() + manuscript.menuPictureLines.size();
  if (lines <= layout::kMaxLines) return std::nullopt;
  // The picture uses up part of the limit: with a limit of 1000 and a picture of 20 lines, index
  // 980 is the first text line over.
  const std::size_t firstOver = layout::kMaxLines > manuscript.menuPictureLines.size() ? layout::kMaxLines - manuscript.menuPictureLines.size() : 0;
  const int at = firstOver < manuscript.lines.size() ? manuscript.lines[firstOver].sourceLine : 0;
  std::string text = "the text is " + std::to_string(lines) + " lines long, " + std::to_string(lines - layout::kMaxLines) +
                     " more than the " + std::to_string(layout::kMaxLines) + " of a classic document (the menu picture's included)";
  struct Size {
    std::size_t section;
    std::size_t lines;
  };
  std::vector<Size> sizes;
  const auto& sections = manuscript.sections;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto first = static_cast<std::size_t>(std::max(sections[s].firstLine, 1)) - 1;
    const std::size_t end = s + 1 < sections.size() ? static_cast<std::size_t>(std::max(sections[s + 1].firstLine, 1)) - 1
                                                    : manuscript.lines.size();
    // Guards the unsigned subtraction when the next section starts no later.
    sizes.push_back({s, end > first ? end - first : 0});
  }
  // Stable, so sections of equal size are listed in document order.
  std::stable_sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) { return a.lines > b.lines; });
  constexpr std::size_t kListed = 3;
  for (std::size_t k = 0; k < sizes.size() && k < kListed; ++k) {
    const SectionStart& section = sections[sizes[k].section];
    text += std::string(k == 0 ? "; the largest sections, where a split helps most: " : ", ") + "\"" +
            section.menuEntry.value_or("(no entry)") + "\" at line " + std::to_string(section.sourceLine) + " (" +
            std::to_string(sizes[k].lines) + " lines)";
  }
  return Diagnostic{at, text};
}

}  // namespace selfdoc::authoring
