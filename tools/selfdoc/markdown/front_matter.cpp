#include "selfdoc/markdown/front_matter.h"

#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/manuscript_reader.h"

namespace selfdoc::authoring {

namespace {

constexpr std::string_view kFence = "---";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string KnownKeys() {
  std::string keys;
  for (const DirectiveEntry& entry : kDirectives) {
    if (!IsSetting(entry.name)) continue;
    keys += (keys.empty() ? "" : ", ") + std::string(entry.name);
  }
  return keys;
}

}  // namespace

FrontMatterResult ReadFrontMatter(std::string_view text) {
  FrontMatterResult result;
  FrontMatter matter;
  // The settings as manuscript header lines, line for line, so that the
  // manuscript reader's refusals name the Markdown file's lines.
  std::string header;
  std::size_t position = 0;
  int lineNumber = 0;
  bool closed = false;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    position = next;
    ++lineNumber;
    if (lineNumber == 1) {
      if (TrimBlanks(line) != kFence) {
        result.frontMatter = matter;  // none
        return result;
      }
      header += "@# front matter\n";
      continue;
    }
    if (TrimBlanks(line) == kFence) {
      closed = true;
      break;
    }
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == '#') {
      header += "@# \n";
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      result.error = {lineNumber, "a front-matter line is \"key: value\"; this one has no colon"};
      return result;
    }
    const std::string key(TrimBlanks(line.substr(0, colon)));
    if (!IsSetting(key)) {
      result.error = {lineNumber, "unknown front-matter key \"" + key + "\" (the keys are " + KnownKeys() + ")"};
      return result;
    }
    std::string_view value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (key == directive::kTitle) matter.titleGiven = true;
    if (key == directive::kPageBreak) matter.pageBreakGiven = true;
    header += "@" + key + (value.empty() ? "" : " " + std::string(value)) + "\n";
  }
  if (lineNumber == 0) {  // an empty file
    result.frontMatter = matter;
    return result;
  }
  if (!closed) {
    result.error = {1, "the front matter that begins here has no closing \"---\" line"};
    return result;
  }
  const ReadResult read = ReadManuscript(header, "");
  if (!read.manuscript) {
    result.error = read.error;
    return result;
  }
  matter.settings = read.manuscript->settings;
  matter.lineCount = lineNumber;
  matter.size = position;
  result.frontMatter = std::move(matter);
  return result;
}

}  // namespace selfdoc::authoring
