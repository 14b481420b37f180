/*
 * Writes laid-out lines into the manuscript, each behind the prefixes of the containers open
 * around it. Push and Pop keep those prefixes as a stack, Available tells how much width they
 * leave, and Add joins them with the content and moves its links to match. Each Pop needs an
 * earlier Push.
 */
#include "selfdoc/markdown/layout_lines.h"

#include <algorithm>

#include "document/line_format.h"
#include "selfdoc/manuscript/markup.h"
#include "selfdoc/markdown/layout_glyphs.h"

namespace selfdoc::authoring {

namespace {

constexpr std::size_t kScreenWidth = 80;
constexpr std::size_t kNarrowestText = 20;

// The viewer reads a line that begins so as a screen-only line, a program
// marker or a picture line; a line of running text must not.
bool HasSpecialStart(std::string_view line) {
  if (line.starts_with(line_format::kScreenOnlyPrefix) || line.starts_with(line_format::kProgramMarkerOpen)) return true;
  return !line.empty() && line_format::IsPictureMarker(static_cast<std::uint8_t>(line[0]));
}

}  // namespace

std::size_t ScreenColumns(std::string_view bytes) {
  return static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
    return !line_format::IsAttributeControl(static_cast<std::uint8_t>(c));
  }));
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

LayoutLines::LayoutLines(Manuscript& manuscript)
    : m_(manuscript),
      width_(std::max(kScreenWidth - std::min<std::size_t>(manuscript.settings.leftMargin, kScreenWidth), kNarrowestText)) {}

bool LayoutLines::Utf8() const { return m_.encoding == TextEncoding::kUtf8; }

void LayoutLines::Push(std::string first, std::string rest) { prefixes_.push_back({std::move(first), std::move(rest)}); }
void LayoutLines::Pop() { prefixes_.pop_back(); }

std::size_t LayoutLines::PrefixWidth() const {
  std::size_t width = 0;
  // Only rest is measured, so a first wider than its rest is not accounted for.
  for (const Prefix& p : prefixes_) width += TextColumns(p.rest, Utf8());
  return width;
}

std::size_t LayoutLines::PrefixBytes() const {
  std::size_t bytes = 0;
  for (const Prefix& p : prefixes_) bytes += std::max(p.first.size(), p.rest.size());
  return bytes;
}

// With a width of 76, prefixes of 4 columns leave 72; prefixes of 70 leave 10 rather than 6, and
// the line then runs past the width.
std::size_t LayoutLines::Available() const { return std::max(width_ - std::min(width_, PrefixWidth()), kNarrowestText / 2); }

void LayoutLines::Add(const std::string& content, int sourceLine, bool special, std::vector<TextLink> links) {
  std::string line;
  for (Prefix& p : prefixes_) {
    // Every pending marker goes on the same line: two nested items with "- " and "  " start "- -
    // text" and go on with four blanks.
    line += p.firstPending ? p.first : p.rest;
    p.firstPending = false;
  }
  // A prefix's characters take a column each (in UTF-8, each character).
  int shift = Utf8() ? ColumnsOfText(line, TextEncoding::kUtf8) : static_cast<int>(line.size());
  line += content;
  if (content.empty()) line = TrimEnd(std::move(line));
  // Tested on the joined line, since a prefix can hide a special start. The blank moves the links
  // one column further.
  if (!special && HasSpecialStart(line)) {
    line.insert(line.begin(), ' ');
    ++shift;
  }
  for (TextLink& link : links) {
    link.firstColumn += shift;
    link.lastColumn += shift;
  }
  m_.lines.push_back({std::move(line), sourceLine, false, false, std::move(links)});
}

void LayoutLines::AddBlank(int sourceLine) {
  std::string line;
  // A pending marker is replaced by blanks and stays pending, so it appears on the next line of
  // text instead of on an empty one.
  for (const Prefix& p : prefixes_) line += p.firstPending ? std::string(TextColumns(p.first, Utf8()), ' ') : p.rest;
  m_.lines.push_back({TrimEnd(std::move(line)), sourceLine});
}

// Stored without prefixes, and pending markers stay pending.
void LayoutLines::AddPicture(std::string bytes, int sourceLine) { m_.lines.push_back({std::move(bytes), sourceLine, true}); }

}  // namespace selfdoc::authoring
