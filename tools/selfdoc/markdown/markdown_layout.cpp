#include "selfdoc/markdown/markdown_layout.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>

#include "document/image_layout.h"
#include "document/line_format.h"
#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/manuscript/picture_line.h"
#include "selfdoc/manuscript/styled_text.h"
#include "selfdoc/markdown/text_table.h"
#include "selfdoc/markdown/transliteration.h"

namespace selfdoc::authoring {

namespace {

constexpr std::size_t kScreenWidth = 80;
constexpr std::size_t kNarrowestText = 20;
constexpr std::string_view kPictureInfo = "selfdoc-picture";
constexpr std::string_view kRunScheme = "run:";

// Code page 437 characters of the layout.
constexpr char kBullet = '\x07';           // •
constexpr char kQuoteBar = '\xB3';         // │
constexpr char kSectionUnderline = '\xCD';  // ═
constexpr char kHeadingUnderline = '\xC4';  // ─
constexpr char kRule = '\xC4';              // ─

struct Prefix {
  std::string first;  // before the container's first line
  std::string rest;   // before every line after it
  bool firstPending = true;
};

std::string_view TypeName(cmark_node* node) { return cmark_node_get_type_string(node); }
std::string_view Literal(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal == nullptr ? std::string_view() : std::string_view(literal);
}
std::string_view Url(cmark_node* node) {
  const char* url = cmark_node_get_url(node);
  return url == nullptr ? std::string_view() : std::string_view(url);
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A link whose text says its address already: an autolink.
bool SameAddress(std::string_view text, std::string_view url) {
  for (const std::string_view scheme : {"", "mailto:", "http://"}) {
    if (url.size() == scheme.size() + text.size() && url.starts_with(scheme) && url.substr(scheme.size()) == text) {
      return true;
    }
  }
  return false;
}

// The viewer reads a line that begins so as a screen-only line, a program
// marker or a picture line; a line of running text must not.
bool HasSpecialStart(std::string_view line) {
  if (line.starts_with(line_format::kScreenOnlyPrefix) || line.starts_with(line_format::kProgramMarkerOpen)) return true;
  return !line.empty() && line_format::IsPictureMarker(static_cast<std::uint8_t>(line[0]));
}

class Layout {
 public:
  Layout(Manuscript& manuscript, bool titleGiven, std::vector<Diagnostic>& warnings)
      : m_(manuscript),
        titleTaken_(titleGiven),
        warnings_(warnings),
        width_(std::max(kScreenWidth - std::min<std::size_t>(manuscript.settings.leftMargin, kScreenWidth), kNarrowestText)) {}

  bool Run(cmark_node* document) {
    if (!Blocks(document, false)) return false;
    if (const std::string summary = TransliterationSummary(transliterator_); !summary.empty()) {
      const auto all = transliterator_.Replacements();
      warnings_.push_back({all.front().firstLine, summary});
    }
    return true;
  }

  Diagnostic error;

 private:
  bool Fail(int line, std::string reason) {
    error = {line, std::move(reason)};
    return false;
  }
  void Warn(int line, std::string text) {
    if (!warnings_.empty() && warnings_.back().line == line && warnings_.back().reason == text) return;
    warnings_.push_back({line, std::move(text)});
  }

  std::size_t PrefixWidth() const {
    std::size_t width = 0;
    for (const Prefix& p : prefixes_) width += p.rest.size();
    return width;
  }
  std::size_t Available() const { return std::max(width_ - std::min(width_, PrefixWidth()), kNarrowestText / 2); }

  // A line of the document after the containers' prefixes; special: a
  // screen-only line or a program marker that the text means to be one.
  void AddLine(const std::string& content, int sourceLine, bool special = false) {
    std::string line;
    for (Prefix& p : prefixes_) {
      line += p.firstPending ? p.first : p.rest;
      p.firstPending = false;
    }
    line += content;
    if (content.empty()) line = TrimEnd(std::move(line));
    if (!special && HasSpecialStart(line)) line.insert(line.begin(), ' ');
    m_.lines.push_back({std::move(line), sourceLine});
  }

  void AddBlank(int sourceLine) {
    std::string line;
    for (const Prefix& p : prefixes_) line += p.firstPending ? std::string(p.first.size(), ' ') : p.rest;
    m_.lines.push_back({TrimEnd(std::move(line)), sourceLine});
  }

  void AddText(std::string_view utf8, Style style, int line, StyledText& out) {
    std::string text(utf8);
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    out.Append(transliterator_.Bytes(text, line), style);
  }

  static int LineOf(cmark_node* node, int fallback) {
    const int line = cmark_node_get_start_line(node);
    return line > 0 ? line : fallback;
  }

  void Inlines(cmark_node* parent, Style style, int line, StyledText& out) {
    for (cmark_node* node = cmark_node_first_child(parent); node != nullptr; node = cmark_node_next(node)) {
      switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT: AddText(Literal(node), style, line, out); break;
        case CMARK_NODE_SOFTBREAK: out.Append(" ", style); break;
        case CMARK_NODE_LINEBREAK: out.AppendBreak(); break;
        case CMARK_NODE_CODE: AddText(Literal(node), Style::kEmphasis3, line, out); break;
        case CMARK_NODE_HTML_INLINE: Warn(LineOf(node, line), "raw HTML is left out"); break;
        case CMARK_NODE_EMPH: Inlines(node, Style::kEmphasis2, line, out); break;
        case CMARK_NODE_STRONG: Inlines(node, Style::kEmphasis1, line, out); break;
        case CMARK_NODE_LINK: {
          StyledText text;
          Inlines(node, style, line, text);
          out.Append(text);
          const std::string url = transliterator_.Bytes(Url(node), line);
          if (!url.empty() && !SameAddress(text.bytes(), url)) out.Append(" (" + url + ")", style);
          break;
        }
        case CMARK_NODE_IMAGE: {
          StyledText alternative;
          Inlines(node, Style::kText, line, alternative);
          out.Append("[" + alternative.bytes() + "]", style);
          break;
        }
        default: Inlines(node, style, line, out); break;  // strikethrough shows its text
      }
    }
  }

  // The children of a container, a blank line between blocks unless tight.
  bool Blocks(cmark_node* parent, bool tight) {
    bool first = true;
    for (cmark_node* node = cmark_node_first_child(parent); node != nullptr; node = cmark_node_next(node)) {
      const int line = cmark_node_get_start_line(node);
      if (cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK) {
        Warn(line, "raw HTML is left out");
        continue;
      }
      if (!first && !tight) AddBlank(line);
      first = false;
      if (!Block(node, parent, line)) return false;
    }
    return true;
  }

  bool Block(cmark_node* node, cmark_node* parent, int line) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH: return Paragraph(node, line);
      case CMARK_NODE_HEADING: return Heading(node, cmark_node_get_type(parent) == CMARK_NODE_DOCUMENT, line);
      case CMARK_NODE_THEMATIC_BREAK: AddLine(std::string(Available(), kRule), line); return true;
      case CMARK_NODE_CODE_BLOCK: return CodeBlock(node, line);
      case CMARK_NODE_LIST: return List(node);
      case CMARK_NODE_BLOCK_QUOTE: {
        prefixes_.push_back({std::string{kQuoteBar, ' '}, std::string{kQuoteBar, ' '}});
        const bool done = Blocks(node, false);
        prefixes_.pop_back();
        return done;
      }
      default: break;
    }
    if (TypeName(node) == "table") return Table(node);
    return Blocks(node, false);
  }

  bool Paragraph(cmark_node* node, int line) {
    if (prefixes_.empty()) {
      bool marker = false;
      if (!RunMarker(node, line, marker)) return false;
      if (marker) return true;
    }
    StyledText text;
    Inlines(node, Style::kText, line, text);
    // A paragraph that begins with "-C-" is for the screen only, every line.
    const bool screenOnly = prefixes_.empty() && text.bytes().starts_with(line_format::kScreenOnlyPrefix);
    if (screenOnly) text.RemovePrefix(line_format::kScreenOnlyPrefix.size());
    for (const StyledText& wrapped : Wrap(text, Available())) {
      AddLine(screenOnly ? std::string(line_format::kScreenOnlyPrefix) + Render(wrapped) : Render(wrapped), line, screenOnly);
    }
    return true;
  }

  // A paragraph that is one link to "run:COMMAND" alone: a program marker
  // line. cmark-gfm reads a link whose address has blanks, as in
  // [Run the setup](run:setup.sh --fast), as plain text; that text counts too.
  bool RunMarker(cmark_node* paragraph, int line, bool& made) {
    cmark_node* child = cmark_node_first_child(paragraph);
    std::string label;
    std::string command;
    if (child != nullptr && cmark_node_next(child) == nullptr && cmark_node_get_type(child) == CMARK_NODE_LINK) {
      const std::string_view url = Url(child);
      if (!url.starts_with(kRunScheme)) return true;
      StyledText text;
      Inlines(child, Style::kText, line, text);
      label = text.bytes();
      command = transliterator_.Bytes(url.substr(kRunScheme.size()), line);
    } else {
      std::string raw;
      for (cmark_node* node = child; node != nullptr; node = cmark_node_next(node)) {
        if (cmark_node_get_type(node) != CMARK_NODE_TEXT) return true;
        raw += Literal(node);
      }
      const std::string opening = "](" + std::string(kRunScheme);
      const std::size_t middle = raw.find(opening);
      if (!raw.starts_with("[") || !raw.ends_with(")") || middle == std::string::npos) return true;
      label = transliterator_.Bytes(raw.substr(1, middle - 1), line);
      const std::size_t begin = middle + opening.size();
      command = transliterator_.Bytes(raw.substr(begin, raw.size() - 1 - begin), line);
    }
    if (command.empty()) return Fail(line, "the run: link names no command");
    if (command.find(line_format::kProgramMarkerClose) != std::string::npos) {
      return Fail(line, "the command of a run: link cannot hold \"]\", which would end the program marker");
    }
    AddLine(std::string(line_format::kProgramMarkerOpen) + ":" + command + line_format::kProgramMarkerClose + label, line, true);
    made = true;
    return true;
  }

  bool Heading(cmark_node* node, bool topLevel, int line) {
    const int level = cmark_node_get_heading_level(node);
    StyledText inline_;
    Inlines(node, Style::kText, line, inline_);
    const std::string plain = inline_.bytes();
    if (topLevel && level <= 2) {
      if (level == 1 && !titleTaken_) {
        m_.settings.title = {CutAtWord(plain, layout::kTitleMax), line};
        titleTaken_ = true;
      }
      if (m_.sections.size() < layout::kMaxMenuEntries) {
        m_.sections.push_back({static_cast<int>(m_.lines.size()) + 1, CutAtWord(plain, layout::kMenuEntryMax), line});
      } else {
        Warn(line, "the menu holds " + std::to_string(layout::kMaxMenuEntries) +
                       " entries: this heading starts no section and stays an emphasised line");
      }
    }
    StyledText heading;
    heading.Append(plain, Style::kEmphasis3);
    std::size_t widest = 0;
    for (const StyledText& wrapped : Wrap(heading, Available())) {
      widest = std::max(widest, wrapped.size());
      AddLine(Render(wrapped), line);
    }
    AddLine(std::string(widest, level <= 2 ? kSectionUnderline : kHeadingUnderline), line);
    return true;
  }

  bool CodeBlock(cmark_node* node, int line) {
    int fenceLength = 0;
    int fenceOffset = 0;
    char fenceCharacter = 0;
    const bool fenced = cmark_node_get_fenced(node, &fenceLength, &fenceOffset, &fenceCharacter) != 0;
    const char* infoText = cmark_node_get_fence_info(node);
    const std::string_view info = infoText == nullptr ? std::string_view() : std::string_view(infoText);
    const int firstLine = fenced ? line + 1 : line;
    const std::string_view literal = Literal(node);
    if (fenced && info.substr(0, info.find(' ')) == kPictureInfo) return PictureBlock(literal, firstLine);
    std::size_t position = 0;
    for (int k = 0; position < literal.size(); ++k) {
      std::size_t end = literal.find('\n', position);
      if (end == std::string_view::npos) end = literal.size();
      const std::string text = CodeLine(literal.substr(position, end - position), firstLine + k);
      position = end + 1;
      StyledText styled;
      styled.Append(text, Style::kEmphasis3);
      std::string rendered = text.empty() ? std::string() : Render(styled);
      if (rendered.size() > kMaxDecodedLine) rendered = text;  // the characters alone may still fit
      AddLine(rendered, firstLine + k);
    }
    return true;
  }

  // A code line with its tabs expanded to the next multiple of eight columns.
  std::string CodeLine(std::string_view utf8, int line) {
    std::string out;
    std::size_t position = 0;
    while (true) {
      const std::size_t tab = utf8.find('\t', position);
      transliterator_.Append(utf8.substr(position, tab == std::string_view::npos ? std::string_view::npos : tab - position), line, out);
      if (tab == std::string_view::npos) break;
      out.append(static_cast<std::size_t>(line_format::kTabWidth) - out.size() % line_format::kTabWidth, ' ');
      position = tab + 1;
    }
    return out;
  }

  // A ```selfdoc-picture block: @picture and @picture-chars lines in the
  // manuscript's syntax.
  bool PictureBlock(std::string_view literal, int firstLine) {
    std::size_t position = 0;
    for (int k = 0; position < literal.size(); ++k) {
      std::size_t end = literal.find('\n', position);
      if (end == std::string_view::npos) end = literal.size();
      std::string_view text = literal.substr(position, end - position);
      position = end + 1;
      const int line = firstLine + k;
      if (text.find_first_not_of(' ') == std::string_view::npos) continue;
      const std::size_t blank = text.find(' ');
      const std::string_view name = text.substr(0, blank);
      const std::string_view argument = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
      const bool withAttributes = name == "@" + std::string(directive::kPicture);
      if (!withAttributes && name != "@" + std::string(directive::kPictureChars)) {
        return Fail(line, "a selfdoc-picture block holds only @picture and @picture-chars lines");
      }
      const PictureParse parsed = ParsePictureRuns(argument, withAttributes);
      if (!parsed.line) return Fail(line, parsed.error);
      m_.lines.push_back({EncodePictureLine(*parsed.line), line, true});
    }
    return true;
  }

  bool List(cmark_node* list) {
    const bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
    const bool tight = cmark_node_get_list_tight(list) != 0;
    const int start = cmark_node_get_list_start(list);
    const char delimiter = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ')' : '.';
    int items = 0;
    for (cmark_node* item = cmark_node_first_child(list); item != nullptr; item = cmark_node_next(item)) ++items;
    const std::size_t numberWidth = std::to_string(start + std::max(items - 1, 0)).size();
    const char bullet = bulletDepth_ % 2 == 0 ? kBullet : '-';
    ++bulletDepth_;
    int number = start;
    bool first = true;
    for (cmark_node* item = cmark_node_first_child(list); item != nullptr; item = cmark_node_next(item), ++number) {
      const int line = cmark_node_get_start_line(item);
      if (!first && !tight) AddBlank(line);
      first = false;
      std::string marker;
      if (ordered) {
        const std::string digits = std::to_string(number);
        marker = std::string(numberWidth - std::min(numberWidth, digits.size()), ' ') + digits + delimiter + " ";
      }
      if (TypeName(item) == "tasklist") {
        marker += cmark_gfm_extensions_get_tasklist_item_checked(item) ? "[x] " : "[ ] ";
      } else if (!ordered) {
        marker = std::string{bullet, ' '};
      }
      prefixes_.push_back({marker, std::string(marker.size(), ' ')});
      bool done = true;
      if (cmark_node_first_child(item) == nullptr) {
        AddLine("", line);
      } else {
        done = Blocks(item, tight);
      }
      prefixes_.pop_back();
      if (!done) return false;
    }
    --bulletDepth_;
    return true;
  }

  bool Table(cmark_node* node) {
    TextTable table;
    const std::uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
    const std::uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(node);
    for (std::uint16_t k = 0; k < columns; ++k) {
      const std::uint8_t a = alignments == nullptr ? 0 : alignments[k];
      table.alignments.push_back(a == 'c' ? ColumnAlignment::kCentre : a == 'r' ? ColumnAlignment::kRight : ColumnAlignment::kLeft);
    }
    for (cmark_node* row = cmark_node_first_child(node); row != nullptr; row = cmark_node_next(row)) {
      TableRow tableRow;
      tableRow.sourceLine = cmark_node_get_start_line(row);
      const bool header = cmark_gfm_extensions_get_table_row_is_header(row) != 0;
      for (cmark_node* cell = cmark_node_first_child(row); cell != nullptr; cell = cmark_node_next(cell)) {
        StyledText text;
        Inlines(cell, Style::kText, tableRow.sourceLine, text);
        if (header) text.Restyle(Style::kEmphasis1);
        tableRow.cells.push_back(std::move(text));
      }
      table.rows.push_back(std::move(tableRow));
    }
    for (const TableLine& line : DrawTable(table, kMaxDecodedLine - std::min(kMaxDecodedLine, PrefixWidth()))) {
      AddLine(line.bytes, line.sourceLine);
    }
    return true;
  }

  Manuscript& m_;
  bool titleTaken_;
  std::vector<Diagnostic>& warnings_;
  std::size_t width_;
  std::vector<Prefix> prefixes_;
  int bulletDepth_ = 0;
  Transliterator transliterator_;
};

}  // namespace

std::string CutAtWord(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  const std::size_t blank = text.substr(0, limit + 1).rfind(' ');
  if (blank == std::string_view::npos || blank == 0) return std::string(text.substr(0, limit));
  return TrimEnd(std::string(text.substr(0, blank)));
}

bool LayOutMarkdown(cmark_node* document, bool titleGiven, Manuscript& manuscript, std::vector<Diagnostic>& warnings,
                    Diagnostic& error) {
  Layout layout(manuscript, titleGiven, warnings);
  if (layout.Run(document)) return true;
  error = layout.error;
  return false;
}

}  // namespace selfdoc::authoring
