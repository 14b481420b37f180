#include "selfdoc/markdown/markdown_reader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "document/image_layout.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/markdown/budgeted_parse.h"
#include "selfdoc/markdown/container_cap.h"
#include "selfdoc/markdown/front_matter.h"
#include "selfdoc/markdown/layout_context.h"
#include "selfdoc/markdown/line_count.h"
#include "selfdoc/markdown/markdown_layout.h"
#include "selfdoc/markdown/table_cost.h"

namespace selfdoc::authoring {

namespace {

// The line of the first byte that is not UTF-8, or 0.
int FirstMalformedLine(std::string_view text) {
  int line = 1;
  std::size_t position = 0;
  while (position < text.size()) {
    const char c = text[position];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c == '\n') ++line;
      ++position;
      continue;
    }
    if (!NextUtf8(text, position)) return line;
  }
  return 0;
}

constexpr std::string_view kMarkdownExtensions[] = {".md", ".markdown", ".mdown", ".mkd", ".mkdn"};

}  // namespace

void CollapseRepeats(std::vector<Diagnostic>& warnings) {
  constexpr int kShown = 3;
  std::map<std::string, int> seen;
  for (const Diagnostic& w : warnings) ++seen[w.reason];
  std::map<std::string, int> shown;
  std::vector<Diagnostic> kept;
  for (const Diagnostic& w : warnings) {
    const int total = seen[w.reason];
    const int n = ++shown[w.reason];
    if (n > kShown) continue;
    kept.push_back(w);
    if (n == kShown && total > kShown) {
      const int more = total - kShown;
      kept.back().reason += " (and " + std::to_string(more) + " more like this)";
    }
  }
  warnings = std::move(kept);
}

bool IsMarkdownPath(std::string_view path) {
  const auto endsWith = [&](std::string_view suffix) {
    if (path.size() <= suffix.size()) return false;
    const std::string_view end = path.substr(path.size() - suffix.size());
    return std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  };
  return std::any_of(std::begin(kMarkdownExtensions), std::end(kMarkdownExtensions), endsWith);
}

namespace {

// The front matter's texts read again, every character kept in UTF-8, and
// its warnings of them; false with the error where it cannot be read.
bool KeepFrontMatterText(std::string_view text, Settings& settings, MarkdownResult& result) {
  const FrontMatterResult kept = ReadFrontMatter(text, kMaxVersion2String, true);
  if (!kept.frontMatter) {
    result.error = kept.error;
    return false;
  }
  result.warnings = kept.warnings;
  settings.title = kept.frontMatter->settings.title;
  settings.bannerLines = kept.frontMatter->settings.bannerLines;
  settings.infoLines = kept.frontMatter->settings.infoLines;
  return true;
}

}  // namespace

MarkdownResult ReadMarkdown(std::string_view text, const std::string& fileName, int formatVersion, bool utf8Allowed) {
  MarkdownResult result;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const int bad = FirstMalformedLine(text); bad > 0) {
    result.error = {bad, "the line is not UTF-8, which a Markdown manuscript is written in"};
    return result;
  }
  const FrontMatterResult front = ReadFrontMatter(text, formatVersion == 2 ? kMaxVersion2String : layout::kTitleMax);
  if (!front.frontMatter) {
    result.error = front.error;
    return result;
  }
  Manuscript manuscript;
  manuscript.fileName = fileName;
  manuscript.settings = front.frontMatter->settings;
  // Markdown hides no page breaks unless it asks to: a "~" is a character.
  if (!front.frontMatter->pageBreakGiven) manuscript.settings.hiddenChar = 0;
  // A Markdown file is a public text: its reader may print it and send it to
  // a file unless it says otherwise.
  if (!front.frontMatter->outputGiven) manuscript.settings.outputPermission = OutputPermission::kFile;
  result.warnings = front.warnings;
  // The front matter's lines stay as blank lines, so that cmark-gfm counts
  // the lines of the file.
  std::string body(static_cast<std::size_t>(front.frontMatter->lineCount), '\n');
  body.append(text.substr(front.frontMatter->size));
  // One level past the deepest shown, so that the layout still finds the
  // text below it and says so.
  body = CapContainerMarkers(body, kMaxLayoutNesting + 1).text;
  if (TableWork(body) > kMaxTableWork) {
    result.error = {0, "the lines of \"|\" would take too long to read as tables: a row of thousands of cells, or a "
                       "long paragraph of lines that could each begin a table under it (\"-|-\")"};
    return result;
  }
  const std::size_t budget = MarkdownParseMemoryFor(body.size());
  const Manuscript settingsRead = manuscript;
  const std::vector<Diagnostic> frontWarnings = result.warnings;
  // Laid out as code page 437 first; a version-2 text with characters outside
  // it again, keeping every character as UTF-8.
  for (const bool utf8 : {false, true}) {
    const std::unique_ptr<MarkdownTree> document = ParseWithin(body, budget);
    if (!document) {
      result.error = {0, "the Markdown text asks for more than " + std::to_string(budget >> 20) +
                             " MB to read, far more than a document of the most lines allowed needs: it has too many "
                             "blocks, links or emphasis marks for one document"};
      return result;
    }
    manuscript = settingsRead;
    result.warnings = frontWarnings;
    if (utf8 && !KeepFrontMatterText(text, manuscript.settings, result)) return result;
    result.classicLosses.clear();
    bool outsideCp437 = false;
    if (!LayOutMarkdown(document->Root(), front.frontMatter->titleGiven, manuscript, result.warnings, result.error,
                        {formatVersion, &result.classicLosses, utf8, utf8Allowed, &outsideCp437})) {
      return result;
    }
    if (!front.outsideCp437.empty()) {
      outsideCp437 = true;
      if (formatVersion != 2 && utf8Allowed) result.classicLosses.push_back(front.outsideCp437);
    }
    if (formatVersion != 2 || !utf8Allowed || !outsideCp437) break;
  }
  // The entry menu shows the title in its banner, unless the front matter gave one.
  if (manuscript.settings.bannerLines.empty() && !manuscript.settings.title.bytes.empty()) {
    const std::string& title = manuscript.settings.title.bytes;
    manuscript.settings.bannerLines.push_back(
        {formatVersion == 2 ? title : CutAtWord(title, layout::kTitleLineMax), manuscript.settings.title.sourceLine});
  }
  // The compiler refuses such a classic document at its first line too many;
  // this says by how much, and where to split.
  if (formatVersion != 2) {
    if (const auto over = TooManyLines(manuscript)) result.refusalNotes.push_back(*over);
  }
  std::stable_sort(result.warnings.begin(), result.warnings.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  CollapseRepeats(result.warnings);
  result.manuscript = std::move(manuscript);
  return result;
}

}  // namespace selfdoc::authoring
