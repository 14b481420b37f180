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

// Deeper than this, front matter is refused: no setting nests at all, and
// the YAML parser's time grows with the depth at each step.
constexpr int kMaxYamlNesting = 16;
// The most texts that the aliases of front matter may repeat.
constexpr std::size_t kMaxYamlTexts = 65536;

// The events of a YAML text, one at a time, held to kMaxYamlNesting.
class YamlEvents {
 public:
  explicit YamlEvents(std::string_view text) : ready_(yaml_parser_initialize(&parser_) != 0) {
    if (ready_) yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  ~YamlEvents() {
    Release();
    if (ready_) yaml_parser_delete(&parser_);
  }
  YamlEvents(const YamlEvents&) = delete;
  YamlEvents& operator=(const YamlEvents&) = delete;

  // The next event; false at the text's first fault, or past the depth.
  bool Next() {
    Release();
    if (!ready_ || tooDeep_ || yaml_parser_parse(&parser_, &event_) == 0) return false;
    held_ = true;
    if (Is(YAML_MAPPING_START_EVENT) || Is(YAML_SEQUENCE_START_EVENT)) tooDeep_ = ++depth_ > kMaxYamlNesting;
    if (Is(YAML_MAPPING_END_EVENT) || Is(YAML_SEQUENCE_END_EVENT)) --depth_;
    return !tooDeep_;
  }

  bool Is(yaml_event_type_t type) const { return held_ && event_.type == type; }
  bool IsCollectionStart() const { return Is(YAML_MAPPING_START_EVENT) || Is(YAML_SEQUENCE_START_EVENT); }
  int Line() const { return static_cast<int>(event_.start_mark.line); }
  bool tooDeep() const { return tooDeep_; }
  int depth() const { return depth_; }

  std::string Scalar() const {
    return std::string(reinterpret_cast<const char*>(event_.data.scalar.value), event_.data.scalar.length);
  }
  // The anchor a scalar or collection is given, or "".
  std::string Anchor() const {
    const yaml_char_t* anchor = Is(YAML_SCALAR_EVENT)           ? event_.data.scalar.anchor
                                : Is(YAML_SEQUENCE_START_EVENT) ? event_.data.sequence_start.anchor
                                : Is(YAML_MAPPING_START_EVENT)  ? event_.data.mapping_start.anchor
                                                                : nullptr;
    return anchor == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(anchor));
  }
  std::string Alias() const { return reinterpret_cast<const char*>(event_.data.alias.anchor); }

  // Passes over the rest of the collection that the current event opens.
  bool SkipCollection() {
    const int outside = depth_ - 1;
    while (depth_ > outside) {
      if (!Next()) return false;
    }
    return true;
  }

 private:
  void Release() {
    if (held_) yaml_event_delete(&event_);
    held_ = false;
  }

  yaml_parser_t parser_{};
  yaml_event_t event_{};
  bool ready_;
  bool held_ = false;
  bool tooDeep_ = false;
  int depth_ = 0;
};

// A value as the settings take it: a text, or a list of texts.
struct Value {
  std::vector<std::string> texts;
  bool scalar = true;  // a text, or a list of texts only
  bool list = false;
};

// Reads the top-level mapping's entries from the event stream, resolving
// aliases to the texts their anchors name.
class MappingReader {
 public:
  MappingReader(YamlEvents& events, int line0) : events_(events), line0_(line0) {}

  // The entries up to the mapping's end; false at a fault.
  bool Entries(std::vector<Entry>& entries) {
    while (events_.Next()) {
      if (events_.Is(YAML_MAPPING_END_EVENT)) return true;
      const bool scalarKey = events_.Is(YAML_SCALAR_EVENT);
      Entry entry{scalarKey ? events_.Scalar() : std::string(), {}, line0_ + events_.Line(), true};
      if (!scalarKey && !Skip()) return false;
      Value value;
      if (!events_.Next() || !ReadValue(value)) return false;
      if (!scalarKey) continue;  // a key that is a list or mapping names no setting
      entry.values = std::move(value.texts);
      entry.scalar = value.scalar;
      entries.push_back(std::move(entry));
    }
    return false;
  }

 private:
  bool Skip() { return !events_.IsCollectionStart() || events_.SkipCollection(); }

  // The value whose first event is the current one.
  bool ReadValue(Value& value) {
    if (events_.Is(YAML_ALIAS_EVENT)) {
      const auto named = anchors_.find(events_.Alias());
      if (named == anchors_.end()) return false;  // an alias of nothing is no YAML
      if (!Spend(named->second.texts.size())) return false;
      value = named->second;
      return true;
    }
    const std::string anchor = events_.Anchor();
    if (events_.Is(YAML_SCALAR_EVENT)) {
      value.texts.push_back(events_.Scalar());
    } else if (events_.Is(YAML_SEQUENCE_START_EVENT)) {
      value.list = true;
      if (!Items(value)) return false;
    } else {
      value.scalar = false;
      if (!Skip()) return false;
    }
    if (!anchor.empty()) anchors_[anchor] = value;
    return true;
  }

  // A list's items, texts unless one is not.
  bool Items(Value& value) {
    while (events_.Next()) {
      if (events_.Is(YAML_SEQUENCE_END_EVENT)) return true;
      Value item;
      if (!ReadValue(item)) return false;
      if (item.list || !item.scalar) {
        value.scalar = false;
      } else {
        value.texts.push_back(std::move(item.texts.front()));
      }
    }
    return false;
  }

  // Takes n texts of what aliases may repeat: each copies its anchor's.
  bool Spend(std::size_t n) {
    if (n > budget_) {
      tooMany_ = true;
      return false;
    }
    budget_ -= n;
    return true;
  }

 public:
  bool tooMany() const { return tooMany_; }

 private:
  YamlEvents& events_;
  int line0_;
  std::map<std::string, Value> anchors_;
  std::size_t budget_ = kMaxYamlTexts;
  bool tooMany_ = false;
};

// What the YAML reading gives: the mapping's entries in their order, none
// when the text is no YAML mapping, or a refusal.
struct YamlRead {
  std::optional<std::vector<Entry>> entries;
  std::optional<Diagnostic> refusal;
};

// line0: the file's line of the text's first line.
YamlRead ReadYaml(std::string_view text, int line0) {
  YamlRead read;
  YamlEvents events(text);
  std::vector<Entry> entries;
  bool mapping = false;
  bool tooMany = false;
  bool wellFormed = events.Next() && events.Is(YAML_STREAM_START_EVENT) && events.Next();
  if (wellFormed && events.Is(YAML_STREAM_END_EVENT)) {
    read.entries.emplace();  // nothing but comments
    return read;
  }
  wellFormed = wellFormed && events.Is(YAML_DOCUMENT_START_EVENT) && events.Next();
  if (wellFormed && events.Is(YAML_MAPPING_START_EVENT)) {
    mapping = true;
    MappingReader reader(events, line0);
    wellFormed = reader.Entries(entries);
    tooMany = reader.tooMany();
  } else if (wellFormed && events.IsCollectionStart()) {
    wellFormed = events.SkipCollection();
  }
  wellFormed = wellFormed && events.Next() && events.Is(YAML_DOCUMENT_END_EVENT);
  if (events.tooDeep()) {
    read.refusal = Diagnostic{line0 + events.Line(), "the front matter nests deeper than " + std::to_string(kMaxYamlNesting) +
                                                         " levels, which no setting needs"};
  } else if (tooMany) {
    read.refusal = Diagnostic{line0 + events.Line(), "the front matter holds more than " + std::to_string(kMaxYamlTexts) +
                                                         " texts through aliases"};
  } else if (wellFormed && mapping) {
    read.entries = std::move(entries);
  }
  return read;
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

namespace {

// Where the block lies: its text between the fences, and the lines and
// bytes up to the closing fence's end.
struct Block {
  std::string_view text;
  int lineCount = 0;
  std::size_t size = 0;
};

// The fences: the first line, and the next line that is one. Gives false
// (with an error) when the first has no closing one, and no block when the
// text begins with none.
bool FindBlock(std::string_view text, std::optional<Block>& block, Diagnostic& error) {
  const Diagnostic unclosed{1, "the front matter that begins here has no closing \"---\" line"};
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string_view::npos || TrimBlanks(text.substr(0, firstEnd)) != kFence) {
    if (TrimBlanks(text) != kFence) return true;
    error = unclosed;
    return false;
  }
  std::size_t position = firstEnd + 1;
  int lineNumber = 1;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (TrimBlanks(line) == kFence) {
      block = Block{text.substr(firstEnd + 1, position - firstEnd - 1), lineNumber, next};
      return true;
    }
    position = next;
  }
  error = unclosed;
  return false;
}

// A text setting's value in the characters of the document; a title cut to
// what fits, with a warning.
std::string TextValue(const Entry& entry, const std::string& value, Transliterator& transliterator,
                      std::vector<Diagnostic>& warnings, std::size_t titleMax) {
  const bool utf8 = transliterator.keepsEveryCharacter();
  std::string bytes = utf8 ? transliterator.Bytes(value, entry.line) : Cp437Text(value, entry.line, transliterator);
  // A title written for a web page may be longer than the document's.
  if (entry.key == directive::kTitle && bytes.size() > titleMax) {
    std::size_t limit = titleMax;  // in UTF-8, at the start of a character
    while (utf8 && limit > 0 && (static_cast<unsigned char>(bytes[limit]) & 0xC0) == 0x80) --limit;
    const std::string cut = utf8 ? CutAtWord(std::string_view(bytes).substr(0, limit + 1), limit) : CutAtWord(bytes, titleMax);
    warnings.push_back({entry.line, "the title is cut to the " + std::to_string(titleMax) +
                                        " characters that fit, leaving out " + std::to_string(bytes.size() - cut.size()) +
                                        " of its " + std::to_string(bytes.size()) + ": \"" + value + "\""});
    bytes = cut;
  }
  return utf8 ? bytes : Utf8Text(bytes);
}

// The keys that are no settings of ours, told in one warning.
struct ForeignKeys {
  std::string names;
  int count = 0;
  int firstLine = 0;

  void Add(const Entry& entry) {
    names += (names.empty() ? "" : ", ") + entry.key;
    if (count++ == 0) firstLine = entry.line;
  }
  void Tell(std::vector<Diagnostic>& warnings) const {
    if (count == 0) return;
    warnings.push_back({firstLine, (count == 1 ? "the front matter's key " + names + " is not selfdoc's and is"
                                               : "the front matter's keys " + names + " are not selfdoc's and are") +
                                       " left out (selfdoc's are the settings of a manuscript)"});
  }
};

// The settings as manuscript header lines by their line, so that the
// manuscript reader's refusals name the Markdown file's lines; false (with
// an error) for a setting that is not a text.
bool HeaderLines(const std::vector<Entry>& entries, FrontMatter& matter, std::map<int, std::string>& header,
                 FrontMatterResult& result, std::size_t titleMax, bool utf8) {
  Transliterator transliterator;
  if (utf8) transliterator.KeepEveryCharacter();
  ForeignKeys foreign;
  for (const Entry& entry : entries) {
    if (!IsSetting(entry.key)) {
      foreign.Add(entry);
      continue;
    }
    if (!entry.scalar) {
      result.error = {entry.line, "the front-matter key \"" + entry.key + "\" takes a text (or a list of texts)"};
      return false;
    }
    if (entry.key == directive::kTitle) matter.titleGiven = true;
    if (entry.key == directive::kPageBreak) matter.pageBreakGiven = true;
    if (entry.key == directive::kOutput) matter.outputGiven = true;
    int at = entry.line;
    for (const std::string& value : entry.values) {
      const std::string text = IsTextSetting(entry.key) ? TextValue(entry, value, transliterator, result.warnings, titleMax) : value;
      while (header.contains(at)) ++at;  // a list's items, or a key given twice on one line
      header[at] = "@" + entry.key + (text.empty() ? "" : " " + text);
    }
  }
  if (const std::string summary = TransliterationSummary(transliterator); !summary.empty()) {
    result.warnings.push_back({transliterator.Replacements().front().firstLine, "in the front matter, " + summary});
  }
  if (const std::string outside = OutsideCp437Summary(transliterator); !outside.empty()) {
    result.outsideCp437 = "in the front matter, " + outside;
  }
  foreign.Tell(result.warnings);
  return true;
}

// The header lines as a manuscript, each at its line.
std::string HeaderManuscript(const std::map<int, std::string>& header) {
  std::string lines = "@# front matter\n";
  int written = 1;
  for (const auto& [line, setting] : header) {
    for (; written + 1 < line; ++written) lines += "@# \n";
    lines += setting + "\n";
    ++written;
  }
  return lines;
}

}  // namespace

FrontMatterResult ReadFrontMatter(std::string_view text, std::size_t titleMax, bool utf8) {
  FrontMatterResult result;
  FrontMatter matter;
  std::optional<Block> block;
  if (!FindBlock(text, block, result.error)) return result;
  if (!block) {
    result.frontMatter = matter;  // none
    return result;
  }
  YamlRead yaml = ReadYaml(block->text, 2);
  if (yaml.refusal) {
    result.error = *yaml.refusal;
    return result;
  }
  if (!yaml.entries) yaml.entries = ReadLines(block->text, 2, result.warnings);
  std::map<int, std::string> header;
  if (!HeaderLines(*yaml.entries, matter, header, result, titleMax, utf8)) return result;
  const ReadResult read = ReadManuscript(HeaderManuscript(header), "", utf8 ? TextEncoding::kUtf8 : TextEncoding::kCp437);
  if (!read.manuscript) {
    result.error = read.error;
    return result;
  }
  matter.settings = read.manuscript->settings;
  matter.lineCount = block->lineCount;
  matter.size = block->size;
  result.frontMatter = std::move(matter);
  return result;
}

}  // namespace selfdoc::authoring
