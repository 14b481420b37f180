#include "selfdoc/compile/text_extent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/line_format.h"
#include "selfdoc/compile/compiler.h"

namespace selfdoc::authoring {

namespace {

constexpr std::size_t kScreenWidth = 80;

// The columns a text line takes on the screen: the prefix the screen hides
// (a program marker, "-C-") and its control bytes take none, a tab goes on
// to the next multiple of eight.
std::size_t Columns(std::string_view bytes) {
  std::size_t columns = 0;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == line_format::kTab) {
      columns += line_format::kTabWidth - columns % line_format::kTabWidth;
    } else if (!line_format::IsAttributeControl(b)) {
      ++columns;
    }
  }
  return columns;
}

}  // namespace

std::optional<Diagnostic> WideLinesWarning(const Manuscript& manuscript) {
  constexpr std::size_t kListed = 5;
  std::vector<int> wide;
  std::size_t widest = 0;
  for (const TextLine& line : manuscript.lines) {
    if (line.picture) continue;
    const std::size_t columns = manuscript.settings.leftMargin + Columns(PackablePart(line.bytes));
    if (columns <= kScreenWidth) continue;
    widest = std::max(widest, columns);
    if (wide.empty() || wide.back() != line.sourceLine) wide.push_back(line.sourceLine);
  }
  if (wide.empty()) return std::nullopt;
  std::string listed;
  for (std::size_t k = 0; k < wide.size() && k < kListed; ++k) listed += (k == 0 ? "" : ", ") + std::to_string(wide[k]);
  if (wide.size() > kListed) listed += " and " + std::to_string(wide.size() - kListed) + " more";
  const bool one = wide.size() == 1;
  return Diagnostic{wide.front(), std::string(one ? "the text of line " : "the text of lines ") + listed +
                                      " is wider than the 80-column screen (up to " + std::to_string(widest) +
                                      " columns, the left margin included): the reader scrolls sideways to see its end"};
}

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
    for (std::size_t n = first; n < end && n < manuscript.lines.size(); ++n) bytes += manuscript.lines[n].bytes.size() + 1;
    sizes.push_back({s, bytes});
  }
  if (sizes.empty()) return std::nullopt;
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
