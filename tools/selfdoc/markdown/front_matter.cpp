#include "selfdoc/markdown/front_matter.h"

#include <algorithm>
#include <yaml.h>

#include <map>

#include "document/image_layout.h"
#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/manuscript_reader.h"
#include "selfdoc/markdown/markdown_layout.h"
#include "selfdoc/markdown/transliteration.h"

namespace selfdoc::authoring {

namespace {

// A text setting's value as code page 437 bytes, one a character: the runs of
// characters it lacks transliterated, the rest as they are (a title may show
// any glyph).
std::string Cp437Text(std::string_view utf8, int line, Transliterator& transliterator) {
  std::string bytes;
  std::size_t position = 0;
  std::size_t runStart = std::string_view::npos;
  const auto endRun = [&](std::size_t end) {
    if (runStart == std::string_view::npos) return;
    transliterator.Append(utf8.substr(runStart, end - runStart), line, bytes);
    runStart = std::string_view::npos;
  };
  while (position < utf8.size()) {
    const std::size_t start = position;
    const char32_t c = NextUtf8(utf8, position).value_or(0xFFFD);
    const auto b = UnicodeToCp437(c);
    if (b && *b != 0) {
      endRun(start);
      bytes += static_cast<char>(*b);
    } else if (runStart == std::string_view::npos) {
      runStart = start;
    }
  }
  endRun(utf8.size());
  return bytes;
}

std::string Utf8Text(std::string_view cp437) {
  std::string utf8;
  for (const char b : cp437) AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  return utf8;
}

bool IsTextSetting(std::string_view key) {
  return key == directive::kTitle || key == directive::kBanner || key == directive::kInfo;
}

constexpr std::string_view kFence = "---";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One key's value: its text (each item's, for a list) and its line.
struct Entry {
  std::string key;
  std::vector<std::string> values;
  int line = 0;
  bool scalar = true;  // a text or a list of texts
};

std::string ScalarText(const yaml_node_t* node) {
  return std::string(reinterpret_cast<const char*>(node->data.scalar.value), node->data.scalar.length);
}

// The mapping's entries in their order, or nothing when the text is no
// YAML mapping. line0: the file's line of the text's first line.
std::optional<std::vector<Entry>> ReadYaml(std::string_view text, int line0) {
  yaml_parser_t parser;
  yaml_document_t document;
  if (yaml_parser_initialize(&parser) == 0) return std::nullopt;
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  const bool loaded = yaml_parser_load(&parser, &document) != 0;
  yaml_parser_delete(&parser);
  if (!loaded) return std::nullopt;
  std::optional<std::vector<Entry>> entries;
  const yaml_node_t* root = yaml_document_get_root_node(&document);
  if (root == nullptr) {
    entries.emplace();  // nothing but comments
  } else if (root->type == YAML_MAPPING_NODE) {
    entries.emplace();
    for (const yaml_node_pair_t* pair = root->data.mapping.pairs.start; pair < root->data.mapping.pairs.top; ++pair) {
      const yaml_node_t* key = yaml_document_get_node(&document, pair->key);
      const yaml_node_t* value = yaml_document_get_node(&document, pair->value);
      if (key == nullptr || value == nullptr || key->type != YAML_SCALAR_NODE) continue;
      Entry entry{ScalarText(key), {}, line0 + static_cast<int>(key->start_mark.line), true};
      if (value->type == YAML_SCALAR_NODE) {
        entry.values.push_back(ScalarText(value));
      } else if (value->type == YAML_SEQUENCE_NODE) {
        for (const yaml_node_item_t* item = value->data.sequence.items.start; item < value->data.sequence.items.top; ++item) {
          const yaml_node_t* element = yaml_document_get_node(&document, *item);
          if (element == nullptr || element->type != YAML_SCALAR_NODE) {
            entry.scalar = false;
            break;
          }
          entry.values.push_back(ScalarText(element));
        }
      } else {
        entry.scalar = false;
      }
      entries->push_back(std::move(entry));
    }
  }
  yaml_document_delete(&document);
  return entries;
}

// The block's lines as "key: value" pairs, for a block that YAML cannot
// read but whose lines say our settings as the manuscript does
// ("title: Parsing: a guide").
std::vector<Entry> ReadLines(std::string_view text, int line0, std::vector<Diagnostic>& warnings) {
  std::vector<Entry> entries;
  int line = line0;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = TrimBlanks(text.substr(position, end - position));
    position = end + 1;
    const std::size_t colon = content.find(':');
    if (!content.empty() && content.front() != '#' && colon == std::string_view::npos) {
      warnings.push_back({line, "a front-matter line is \"key: value\"; this one has no colon and is left out"});
    } else if (!content.empty() && content.front() != '#') {
      std::string_view value = TrimBlanks(content.substr(colon + 1));
      entries.push_back({std::string(TrimBlanks(content.substr(0, colon))), {std::string(value)}, line, true});
    }
    ++line;
  }
  return entries;
}

}  // namespace

FrontMatterResult ReadFrontMatter(std::string_view text) {
  FrontMatterResult result;
  FrontMatter matter;
  // The fences: the first line, and the next line that is one.
  const std::size_t firstEnd = text.find('\n');
  if (TrimBlanks(text.substr(0, firstEnd == std::string_view::npos ? text.size() : firstEnd)) != kFence ||
      firstEnd == std::string_view::npos) {
    if (TrimBlanks(text) == kFence) {
      result.error = {1, "the front matter that begins here has no closing \"---\" line"};
      return result;
    }
    result.frontMatter = matter;  // none
    return result;
  }
  std::size_t position = firstEnd + 1;
  int lineNumber = 1;
  std::size_t blockEnd = std::string_view::npos;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (TrimBlanks(line) == kFence) {
      blockEnd = position;
      position = next;
      break;
    }
    position = next;
  }
  if (blockEnd == std::string_view::npos) {
    result.error = {1, "the front matter that begins here has no closing \"---\" line"};
    return result;
  }
  const std::string_view block = text.substr(firstEnd + 1, blockEnd - firstEnd - 1);
  std::optional<std::vector<Entry>> entries = ReadYaml(block, 2);
  if (!entries) entries = ReadLines(block, 2, result.warnings);
  // The settings as manuscript header lines, at their lines, so that the
  // manuscript reader's refusals name the Markdown file's lines.
  std::map<int, std::string> header;
  Transliterator transliterator;
  std::string foreign;
  int foreignCount = 0;
  int firstForeign = 0;
  for (const Entry& entry : *entries) {
    if (!IsSetting(entry.key)) {
      foreign += (foreign.empty() ? "" : ", ") + entry.key;
      ++foreignCount;
      if (firstForeign == 0) firstForeign = entry.line;
      continue;
    }
    if (!entry.scalar) {
      result.error = {entry.line, "the front-matter key \"" + entry.key + "\" takes a text (or a list of texts)"};
      return result;
    }
    if (entry.key == directive::kTitle) matter.titleGiven = true;
    if (entry.key == directive::kPageBreak) matter.pageBreakGiven = true;
    if (entry.key == directive::kOutput) matter.outputGiven = true;
    int at = entry.line;
    for (std::string value : entry.values) {
      if (IsTextSetting(entry.key)) {
        std::string bytes = Cp437Text(value, entry.line, transliterator);
        // A title written for a web page may be longer than the document's.
        if (entry.key == directive::kTitle && bytes.size() > layout::kTitleMax) {
          const std::string cut = CutAtWord(bytes, layout::kTitleMax);
          result.warnings.push_back({entry.line, "the title is cut to the " + std::to_string(layout::kTitleMax) +
                                                     " characters that fit, leaving out " +
                                                     std::to_string(bytes.size() - cut.size()) + " of its " +
                                                     std::to_string(bytes.size()) + ": \"" + value + "\""});
          bytes = cut;
        }
        value = Utf8Text(bytes);
      }
      while (header.contains(at)) ++at;  // a list's items, or a key given twice on one line
      header[at] = "@" + entry.key + (value.empty() ? "" : " " + value);
    }
  }
  if (const std::string summary = TransliterationSummary(transliterator); !summary.empty()) {
    result.warnings.push_back({transliterator.Replacements().front().firstLine, "in the front matter, " + summary});
  }
  if (!foreign.empty()) {
    result.warnings.push_back({firstForeign, (foreignCount == 1 ? "the front matter's key " + foreign + " is not selfdoc's and is"
                                                                  : "the front matter's keys " + foreign + " are not selfdoc's and are") +
                                                 " left out (selfdoc's are the settings of a manuscript)"});
  }
  std::string lines = "@# front matter\n";
  int written = 1;
  for (const auto& [line, setting] : header) {
    for (; written + 1 < line; ++written) lines += "@# \n";
    lines += setting + "\n";
    ++written;
  }
  const ReadResult read = ReadManuscript(lines, "");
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
