#include "selfdoc/markdown/markdown_layout.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "document/image_layout.h"
#include "document/line_format.h"
#include "selfdoc/manuscript/directives.h"
#include "selfdoc/manuscript/markup.h"
#include "selfdoc/manuscript/picture_line.h"
#include "selfdoc/manuscript/styled_text.h"
#include "selfdoc/markdown/alert.h"
#include "selfdoc/markdown/cmark_node.h"
#include "selfdoc/markdown/code_block.h"
#include "selfdoc/markdown/html_layout.h"
#include "selfdoc/markdown/inline_text.h"
#include "selfdoc/markdown/layout_context.h"
#include "selfdoc/markdown/layout_glyphs.h"
#include "selfdoc/markdown/layout_lines.h"
#include "selfdoc/markdown/long_words.h"
#include "selfdoc/markdown/outline.h"
#include "selfdoc/markdown/text_table.h"
#include "selfdoc/markdown/title_text.h"

namespace selfdoc::authoring {

namespace {

constexpr std::string_view kPictureInfo = "selfdoc-picture";
constexpr std::string_view kRunScheme = "run:";
constexpr std::string_view kWideMarker = "<!-- selfdoc:wide -->";
constexpr std::string_view kLeadSectionName = "Introduction";

// Code page 437 characters of the layout.

std::string_view TypeName(cmark_node* node) { return cmark_node_get_type_string(node); }

// Runs of blanks as one, none at either end: a heading's text for the menu.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  return TrimEnd(std::move(out));
}

class Layout final : public BlockSink {
 public:
  Layout(Manuscript& manuscript, bool titleGiven, std::vector<Diagnostic>& warnings, LayoutVersion version)
      : lines_(manuscript), m_(manuscript), titleTaken_(titleGiven), c_(warnings), inline_(c_), losses_(version.classicLosses) {
    c_.formatVersion = version.formatVersion;
    outsideCp437_ = version.outsideCp437;
    utf8Allowed_ = version.utf8Allowed;
    if (version.utf8) {
      c_.utf8 = true;
      c_.transliterator.KeepEveryCharacter();
      titleBytes_.KeepEveryCharacter();
      m_.encoding = TextEncoding::kUtf8;
    }
  }

  bool Run(cmark_node* document) {
    c_.outline = ReadOutline(document);
    if (Version2()) c_.outline.sectionLevelHigh = kMaxSectionLevel;
    CollectFootnotes(document);
    if (!Blocks(document, false)) return false;
    if (!Footnotes(0)) return false;
    ResolveLinks();
    Summaries();
    return true;
  }

  Diagnostic error;

  // What raw HTML becomes.
  void Paragraph(const StyledText& text, int line) override {
    for (const StyledText& wrapped : Wrapped(Unbroken(text, line))) lines_.Add(Render(wrapped), line, false, LinksOf(wrapped));
  }
  void Heading(int level, const StyledText& text, const std::string& titleText, int line) override {
    if (std::exchange(htmlTitle_, false)) {
      TitleHeading(text, titleText, level, line);
      return;
    }
    const bool startsSection = !lines_.InContainer() && c_.outline.StartsSection(level);
    if (startsSection && level == c_.outline.sectionLevelLow) TakeTitle(titleText, text, line);
    ShowHeading(text, level, startsSection, line);
  }
  void Verbatim(std::string_view utf8, int line) override { Code(utf8, line); }
  void Table(const TextTable& table) override {
    const DrawnTable drawn = DrawTable(table, lines_.Available(), c_.utf8);
    for (const TableLine& l : drawn.lines) lines_.Add(l.bytes, l.sourceLine);
  }
  void Rule(int line) override { lines_.Add(Repeat(G().line, lines_.Available()), line); }
  LayoutLines& Lines() override { return lines_; }

 private:
  bool Fail(int line, std::string reason) {
    error = {line, std::move(reason)};
    return false;
  }

  bool Version2() const { return c_.formatVersion == 2; }
  const LayoutGlyphs& G() const { return GlyphsFor(c_.utf8); }
  std::vector<StyledText> Wrapped(const StyledText& text) const { return Wrap(text, lines_.Available(), false, c_.utf8); }

  // What the classic layout lost, said once of each kind.
  void Lost(const std::string& what) {
    if (losses_ == nullptr) return;
    const std::string kind = what.substr(0, what.find(" on line"));
    for (const std::string& said : *losses_) {
      if (said.starts_with(kind)) return;
    }
    losses_->push_back(what);
  }

  // The links of a wrapped line, in its columns; their targets resolved
  // once every section is known.
  std::vector<TextLink> LinksOf(const StyledText& wrapped) const {
    std::vector<TextLink> links;
    // A column is a character: in UTF-8 the bytes before it, less those inside characters.
    const auto column = [&](int bytes) {
      if (!c_.utf8) return bytes;
      return ColumnsOfText(std::string_view(wrapped.bytes()).substr(0, static_cast<std::size_t>(bytes)), TextEncoding::kUtf8);
    };
    for (const LinkSpan& span : LinkSpans(wrapped)) {
      links.push_back({column(span.firstColumn - 1) + 1, column(span.lastColumn), 0,
                       c_.linkTargets[static_cast<std::size_t>(span.link) - 1]});
    }
    return links;
  }

  // A link to "#anchor" leads to the section its heading starts, or to the
  // one it lies in; one to a heading that starts none (the title, a heading
  // in a list) keeps its text without a link.
  void ResolveLinks() {
    for (TextLine& line : m_.lines) {
      std::erase_if(line.links, [&](TextLink& link) {
        if (!link.address.starts_with("#")) return false;
        const auto section = anchorSections_.find(link.address.substr(1));
        if (section == anchorSections_.end()) return true;
        link.section = section->second;
        link.address.clear();
        return false;
      });
    }
  }
  void Summaries() {
    LeftOutSummaries();
    if (const std::string outside = OutsideCp437Summary(c_.transliterator); !outside.empty()) {
      if (!Version2() && utf8Allowed_) Lost(outside);  // transliterated here, kept as UTF-8 in version 2
      if (outsideCp437_ != nullptr) *outsideCp437_ = true;
    }
    const auto all = c_.transliterator.Replacements();
    if (const std::string summary = TransliterationSummary(c_.transliterator); !summary.empty()) {
      c_.warnings.Add(all.front().firstLine, summary);
    }
    if (const std::string unreadable = UnreadableSummary(c_.transliterator); !unreadable.empty()) {
      int first = 0;
      for (const auto& r : all) {
        if (r.unreadableCount > 0 && (first == 0 || r.firstUnreadableLine < first)) first = r.firstUnreadableLine;
      }
      c_.warnings.Add(first, unreadable);
    }
  }

  void CollectFootnotes(cmark_node* document) {
    // cmark-gfm numbers the notes in the order of their first reference,
    // which is the order it leaves their definitions in, and a reference's
    // text is its note's number.
    int number = 0;
    for (cmark_node* node = cmark_node_first_child(document); node != nullptr; node = cmark_node_next(node)) {
      if (cmark_node_get_type(node) == CMARK_NODE_FOOTNOTE_DEFINITION) c_.footnotes.definitions[std::to_string(++number)] = node;
    }
  }

  // The children of a container, a blank line between blocks unless tight.
  bool Blocks(cmark_node* parent, bool tight) {
    bool first = true;
    for (cmark_node* node = cmark_node_first_child(parent); node != nullptr; node = cmark_node_next(node)) {
      const int line = cmark_node_get_start_line(node);
      const bool blank = !first && !tight;
      switch (cmark_node_get_type(node)) {
        case CMARK_NODE_FOOTNOTE_DEFINITION: continue;  // shown where its section ends
        case CMARK_NODE_HTML_BLOCK:
          if (IsWideMarker(Literal(node))) {
            wideNext_ = true;
          } else {
            htmlTitle_ = node == c_.outline.titleHeading;  // its first heading is the title
            if (LayOutHtml(Literal(node), line, blank, c_, *this)) first = false;
            htmlTitle_ = false;
          }
          continue;
        default: break;
      }
      if (blank) lines_.AddBlank(line);
      first = false;
      const std::size_t start = lines_.LineCount();
      const bool wide = std::exchange(wideNext_, false);
      if (!Block(node, parent, line)) return false;
      if (wide) MarkWide(start);
    }
    return true;
  }

  // "<!-- selfdoc:wide -->", a comment the rendered page hides: the block
  // after it is meant to be wider than the screen.
  static bool IsWideMarker(std::string_view html) {
    while (!html.empty() && (html.back() == '\n' || html.back() == '\r' || html.back() == ' ')) html.remove_suffix(1);
    return html == kWideMarker;
  }

  void MarkWide(std::size_t from) {
    for (std::size_t k = from; k < m_.lines.size(); ++k) m_.lines[k].wideMeant = true;
  }

  bool Block(cmark_node* node, cmark_node* parent, int line) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH: return MarkdownParagraph(node, line);
      case CMARK_NODE_HEADING: return MarkdownHeading(node, cmark_node_get_type(parent) == CMARK_NODE_DOCUMENT, line);
      case CMARK_NODE_THEMATIC_BREAK: Rule(line); return true;
      case CMARK_NODE_CODE_BLOCK: return CodeBlock(node, line);
      case CMARK_NODE_LIST: return Nested(node, line, [&] { return List(node); });
      case CMARK_NODE_BLOCK_QUOTE: return Nested(node, line, [&] { return Quote(node, line); });
      default: break;
    }
    if (TypeName(node) == "table") {
      Table(ReadTable(node));
      return true;
    }
    return Nested(node, line, [&] { return Blocks(node, false); });
  }

  // A container one level down; below the deepest level, its blocks flat.
  template <typename LayOut>
  bool Nested(cmark_node* container, int line, LayOut layOut) {
    if (depth_ >= kMaxLayoutNesting) return Flat(container, line);
    ++depth_;
    const bool done = layOut();
    --depth_;
    return done;
  }

  static bool IsLeafBlock(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HEADING:
      case CMARK_NODE_THEMATIC_BREAK:
      case CMARK_NODE_CODE_BLOCK:
      case CMARK_NODE_HTML_BLOCK: return true;
      default: return TypeName(node) == "table";
    }
  }

  // The blocks that hold text under container, in their order, at this
  // level: walked without recursion, however deep they lie.
  bool Flat(cmark_node* container, int line) {
    c_.WarnFlattened(line);
    const std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(container));
    bool first = true;
    for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE; event = cmark_iter_next(iter.get())) {
      cmark_node* node = cmark_iter_get_node(iter.get());
      if (event != CMARK_EVENT_ENTER || !IsLeafBlock(node)) continue;
      const int at = cmark_node_get_start_line(node);
      if (cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK) {
        if (LayOutHtml(Literal(node), at, !first, c_, *this)) first = false;
      } else {
        if (!first) lines_.AddBlank(at);
        first = false;
        if (!Block(node, cmark_node_parent(node), at)) return false;
      }
      cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);  // its inlines are the block's
    }
    return true;
  }

  bool Quote(cmark_node* node, int line) {
    if (const std::optional<std::string> label = TakeAlertLabel(node)) return Alert(node, *label, line);
    lines_.Push(G().quoteBar + ' ', G().quoteBar + ' ');
    const bool done = Blocks(node, false);
    lines_.Pop();
    return done;
  }

  // An alert as a box open at the right, its frame and label in the first
  // emphasis: "┌─ Note ───", "│ " before each line, "└───".
  bool Alert(cmark_node* node, const std::string& label, int line) {
    const std::size_t width = lines_.Available();
    const std::string top = G().boxTopLeft + G().line + ' ' + label + " ";
    const std::size_t topColumns = TextColumns(top, c_.utf8);
    StyledText frame;
    frame.Append(top + Repeat(G().line, width - std::min(width, topColumns)), Style::kEmphasis1);
    lines_.Add(Render(frame), line);
    StyledText bar;
    bar.Append(G().quoteBar, Style::kEmphasis1);
    const std::string prefix = Render(bar) + " ";
    lines_.Push(prefix, prefix);
    const bool done = Blocks(node, false);
    lines_.Pop();
    if (!done) return false;
    frame = StyledText();
    frame.Append(G().boxBottomLeft + Repeat(G().line, width - 1), Style::kEmphasis1);
    lines_.Add(Render(frame), line);
    return true;
  }

  bool MarkdownParagraph(cmark_node* node, int line) {
    if (!lines_.InContainer()) {
      bool marker = false;
      if (!RunMarker(node, line, marker)) return false;
      if (marker) return true;
    }
    StyledText text = inline_.Of(node, Style::kText, line);
    // A paragraph that begins with "-C-" is for the screen only, every line.
    const bool screenOnly = !lines_.InContainer() && text.bytes().starts_with(line_format::kScreenOnlyPrefix);
    if (!screenOnly) {
      Paragraph(text, line);
      return true;
    }
    text.RemovePrefix(line_format::kScreenOnlyPrefix.size());
    for (const StyledText& wrapped : Wrapped(Unbroken(text, line))) {
      lines_.Add(std::string(line_format::kScreenOnlyPrefix) + Render(wrapped), line, true);
    }
    return true;
  }

  // A paragraph that is one link to "run:COMMAND" alone: a program marker
  // line. cmark-gfm reads a link whose address has blanks, as in
  // [Run the setup](run:setup.sh --fast) or <run:setup.sh --fast>, as plain
  // text; that text counts too.
  bool RunMarker(cmark_node* paragraph, int line, bool& made) {
    std::string label;
    std::string command;
    if (!RunLink(paragraph, line, label, command)) return true;
    if (command.empty()) return Fail(line, "the run: link names no command");
    if (command.find(line_format::kProgramMarkerClose) != std::string::npos) {
      return Fail(line, "the command of a run: link cannot hold \"]\", which would end the program marker");
    }
    lines_.Add(std::string(line_format::kProgramMarkerOpen) + ":" + command + line_format::kProgramMarkerClose + label, line, true);
    made = true;
    return true;
  }

  // Whether the paragraph is a run: link, and its label and command.
  bool RunLink(cmark_node* paragraph, int line, std::string& label, std::string& command) {
    cmark_node* child = cmark_node_first_child(paragraph);
    if (child != nullptr && cmark_node_next(child) == nullptr && cmark_node_get_type(child) == CMARK_NODE_LINK) {
      const std::string_view url = Url(child);
      if (!url.starts_with(kRunScheme)) return false;
      StyledText text;
      inline_.Append(child, Style::kText, line, text);
      label = text.bytes();
      command = c_.transliterator.Bytes(url.substr(kRunScheme.size()), line);
      return true;
    }
    std::string raw;
    for (cmark_node* node = child; node != nullptr; node = cmark_node_next(node)) {
      if (cmark_node_get_type(node) != CMARK_NODE_TEXT) return false;
      raw += Literal(node);
    }
    if (raw.starts_with("<" + std::string(kRunScheme)) && raw.ends_with(">")) {
      // <run:setup.sh --fast>, an autolink but for its blanks: shown as
      // one would be, by its address.
      label = c_.transliterator.Bytes(raw.substr(1, raw.size() - 2), line);
      command = c_.transliterator.Bytes(raw.substr(1 + kRunScheme.size(), raw.size() - 2 - kRunScheme.size()), line);
      return true;
    }
    const std::string opening = "](" + std::string(kRunScheme);
    const std::size_t middle = raw.find(opening);
    if (!raw.starts_with("[") || !raw.ends_with(")") || middle == std::string::npos) return false;
    label = c_.transliterator.Bytes(raw.substr(1, middle - 1), line);
    const std::size_t begin = middle + opening.size();
    command = c_.transliterator.Bytes(raw.substr(begin, raw.size() - 1 - begin), line);
    return true;
  }

  bool MarkdownHeading(cmark_node* node, bool topLevel, int line) {
    const int level = cmark_node_get_heading_level(node);
    const StyledText text = inline_.Of(node, Style::kText, line, true);
    if (node == c_.outline.titleHeading) {
      TitleHeading(text, TitleText(node), level, line);
      return true;
    }
    const bool startsSection = topLevel && c_.outline.StartsSection(level);
    if (startsSection && level == c_.outline.sectionLevelLow) TakeTitle(TitleText(node), text, line);
    const auto anchor = c_.outline.anchorOf.find(node);
    return ShowHeading(text, level, startsSection, line, false, anchor == c_.outline.anchorOf.end() ? std::string() : anchor->second);
  }

  void TitleHeading(const StyledText& text, const std::string& titleText, int level, int line) {
    TakeTitle(titleText, text, line);
    titleLines_ = {lines_.LineCount(), 0};
    ShowHeading(text, level, false, line, true);
    titleLines_.second = lines_.LineCount();
  }

  // The title of a heading's words (its images and link addresses left
  // out: badges are no title), or of all it shows where it has none.
  void TakeTitle(const std::string& titleText, const StyledText& shown, int line) {
    if (titleTaken_) return;
    std::string full = Squeezed(titleBytes_.Bytes(WithoutEmoji(titleText), line));
    if (full.empty()) full = Squeezed(shown.bytes());
    m_.settings.title = {Version2() ? full : CutTitle(full, layout::kTitleMax), line};
    fullTitle_ = full;
    titleTaken_ = true;
    const std::string& cut = m_.settings.title.bytes;
    const std::size_t kept = cut.size() < full.size() && cut.ends_with("...") ? cut.size() - 3 : cut.size();
    WarnIfCut("the title", full, kept, layout::kTitleMax, line);
  }

  // A title or menu entry shorter than its heading, which keeps the whole text.
  void WarnIfCut(const std::string& what, const std::string& full, std::size_t kept, std::size_t limit, int line) {
    if (kept == full.size()) return;
    c_.warnings.Add(line, what + " is cut to the " + std::to_string(limit) + " characters that fit, leaving out " +
                              std::to_string(full.size() - kept) + " of the heading's " +
                              std::to_string(full.size()) + " (the heading keeps them all)");
  }

  // The heading's lines, underlined; a section's with a double line.
  bool ShowHeading(const StyledText& text, int level, bool startsSection, int line, bool title = false,
                   const std::string& anchor = {}) {
    if (startsSection && !StartSection(Squeezed(text.bytes()), level, line, anchor)) return false;
    StyledText heading;
    heading.Append(text.bytes(), Style::kEmphasis3);
    for (std::size_t i = 0; i < text.size(); ++i) heading.MarkLink(i, i + 1, text.LinkAt(i));
    // The underline is as wide as the widest row the screen shows of it.
    std::size_t widest = 0;
    for (const StyledText& wrapped : Wrapped(Unbroken(heading, line))) {
      widest = std::max(widest, std::min(TextColumns(wrapped.bytes(), c_.utf8), lines_.Available()));
      lines_.Add(Render(wrapped), line, false, LinksOf(wrapped));
    }
    const bool major = startsSection || title || (level <= 2 && !lines_.InContainer() && level < c_.outline.sectionLevelLow);
    lines_.Add(Repeat(major ? G().sectionUnderline : G().line, widest), line);
    return true;
  }

  // text with its words too long for a stored line (addresses, most of
  // them) broken after a "/", each further piece on a line that begins
  // with the continuation mark; counted for one warning.
  StyledText Unbroken(const StyledText& text, int line) {
    if (Version2()) return text;  // whose lines may be of any length
    // Room for the emphasis bytes of the piece and the prefixes before it.
    constexpr std::size_t kEmphasisBytes = 8;
    const std::size_t used = std::min(kMaxDecodedLine / 2, lines_.PrefixBytes() + kEmphasisBytes);
    int broken = 0;
    StyledText out = BreakLongWords(text, kMaxDecodedLine - used, G().continuation, &broken);
    if (broken > 0 && c_.longWords.count == 0) {
      // Version 2 keeps the line whole: the classic layout loses it.
      std::size_t widest = 0;
      for (const StyledText& wrapped : Wrapped(text)) widest = std::max(widest, Render(wrapped).size());
      Lost("a line of " + std::to_string(widest + lines_.PrefixBytes()) + " characters on line " + std::to_string(line) +
           " (at most " + std::to_string(kMaxDecodedLine) + ")");
    }
    c_.longWords.Add(line, broken);
    return out;
  }

  // "2 <script> blocks of raw HTML are left out, the first at line 12".
  void LeftOutSummaries() {
    const auto tell = [&](const LeftOut& left, const std::string& one, const std::string& many, const std::string& why) {
      if (left.count == 0) return;
      c_.warnings.Add(left.firstLine, (left.count == 1 ? "1 " + one + " is" : std::to_string(left.count) + " " + many + " are") +
                                          " left out" + why +
                                          (left.count == 1 ? "" : ", the first at line " + std::to_string(left.firstLine)));
    };
    tell(c_.scripts, "<script> block", "<script> blocks", " of the raw HTML (a program, not text)");
    tell(c_.styles, "<style> block", "<style> blocks", " of the raw HTML (the page's looks, not text)");
    tell(c_.emoji, "emoji", "emoji", " of the headings (code page 437 has none)");
    if (const LeftOut& words = c_.longWords; words.count > 0) {
      c_.warnings.Add(words.firstLine, (words.count == 1 ? "1 word is" : std::to_string(words.count) + " words are") +
                                           " longer than the " + std::to_string(kMaxDecodedLine) +
                                           " characters of a line (an address, most often): broken after a \"/\" onto lines "
                                           "that begin with \"\xC2\xBB\"" +
                                           (words.count == 1 ? "" : ", the first at line " + std::to_string(words.firstLine)));
    }
  }

  bool StartSection(const std::string& name, int level, int line, const std::string& anchor) {
    if (!Footnotes(line)) return false;
    if (m_.sections.empty()) AddLeadSection(line);
    c_.urlsShown.clear();
    if (Version2()) {
      m_.sections.push_back({static_cast<int>(lines_.LineCount()) + 1, name, line, EntryLevel(level)});
      if (!anchor.empty()) anchorSections_.emplace(anchor, static_cast<int>(m_.sections.size()));
      return true;
    }
    if (m_.sections.size() < layout::kMaxMenuEntries) {
      const std::string entry = CutAtWord(name, layout::kMenuEntryMax);
      WarnIfCut("the menu entry", name, entry.size(), layout::kMenuEntryMax, line);
      m_.sections.push_back({static_cast<int>(lines_.LineCount()) + 1, entry, line});
    } else {
      c_.warnings.Add(line, "the menu holds " + std::to_string(layout::kMaxMenuEntries) +
                                " entries: this heading starts no section and stays an emphasised line");
      Lost("headings past the menu's " + std::to_string(layout::kMaxMenuEntries) + " entries, the first on line " +
           std::to_string(line));
    }
    return true;
  }

  // The text before the first section heading, when there is more of it
  // than the title's heading, is a section of its own, named after the
  // document's title ("Introduction" when it has none but this heading's).
  void AddLeadSection(int headingLine) {
    std::size_t first = 0;
    while (first < m_.lines.size() &&
           ((first >= titleLines_.first && first < titleLines_.second) || m_.lines[first].bytes.empty())) {
      ++first;
    }
    if (first == m_.lines.size()) return;
    const SourceText& title = m_.settings.title;
    const bool titled = !title.bytes.empty() && title.sourceLine != headingLine;
    const std::string& full = fullTitle_.empty() ? title.bytes : fullTitle_;
    const std::string name = !titled    ? std::string(kLeadSectionName)
                             : Version2() ? Squeezed(full)
                                          : CutTitle(Squeezed(full), layout::kMenuEntryMax);
    m_.sections.push_back({1, name, m_.lines[first].sourceLine});
  }

  // A heading's level in the table of contents: counted from the highest
  // level that starts sections, and at most one below the entry before it.
  int EntryLevel(int headingLevel) {
    const int level = std::clamp(headingLevel - c_.outline.sectionLevelLow + 1, 1, std::min(kMaxSectionLevel, previousLevel_ + 1));
    previousLevel_ = level;
    return level;
  }

  // The notes referenced since the last section began, numbered, each
  // after a blank line; a note may refer to another, which follows.
  bool Footnotes(int line) {
    for (std::size_t k = 0; k < c_.footnotes.pending.size(); ++k) {
      const std::string label = c_.footnotes.pending[k];
      cmark_node* definition = c_.footnotes.definitions.at(label);
      const std::string marker = "[" + label + "] ";
      // At the end of the document a blank goes before each note; before a
      // heading, whose blank is there already, after each.
      if (line == 0) lines_.AddBlank(cmark_node_get_start_line(definition));
      lines_.Push(marker, std::string(marker.size(), ' '));
      const bool done = Blocks(definition, false);
      lines_.Pop();
      if (!done) return false;
      if (line != 0) lines_.AddBlank(line);
    }
    c_.footnotes.NewSection();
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
    if (fenced && info.substr(0, info.find(' ')) == kPictureInfo) return PictureBlock(Literal(node), firstLine);
    Code(Literal(node), firstLine);
    return true;
  }

  void Code(std::string_view literal, int firstLine) {
    // The room of a line, less the two bytes of the code's emphasis.
    const std::size_t longest = Version2() ? kMaxVersion2Line : kMaxDecodedLine;
    const std::size_t room = longest - 2 - std::min(longest - 16, lines_.PrefixWidth());
    const std::vector<CodeLine> lines = CodeLines(literal, firstLine, room, c_.transliterator);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const CodeLine& code = lines[k];
      if (k + 1 < lines.size() && lines[k + 1].continued && !code.continued) {
        std::size_t more = 0;
        while (k + 1 + more < lines.size() && lines[k + 1 + more].continued) ++more;
        c_.warnings.Add(code.sourceLine, "the code line is longer than the " + std::to_string(kMaxDecodedLine) +
                                             " characters of a line: it goes on on " +
                                             (more == 1 ? "1 more line that begins" : std::to_string(more) + " more lines that begin") +
                                             " with \"\xC2\xBB\"");
      }
      lines_.Add(code.bytes, code.sourceLine);
    }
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
      lines_.AddPicture(EncodePictureLine(*parsed.line), line);
    }
    return true;
  }

  bool List(cmark_node* list) {
    const bool tight = cmark_node_get_list_tight(list) != 0;
    int items = 0;
    for (cmark_node* item = cmark_node_first_child(list); item != nullptr; item = cmark_node_next(item)) ++items;
    ++bulletDepth_;
    int number = cmark_node_get_list_start(list);
    bool first = true;
    for (cmark_node* item = cmark_node_first_child(list); item != nullptr; item = cmark_node_next(item), ++number) {
      const int line = cmark_node_get_start_line(item);
      if (!first && !tight) lines_.AddBlank(line);
      first = false;
      const std::string marker = ListMarker(list, item, number, items);
      lines_.Push(marker, std::string(marker.size(), ' '));
      bool done = true;
      if (cmark_node_first_child(item) == nullptr) {
        lines_.Add("", line);
      } else {
        done = Blocks(item, tight);
      }
      lines_.Pop();
      if (!done) return false;
    }
    --bulletDepth_;
    return true;
  }

  // "• ", "- " a level down, " 9. " numbered to the widest number, "[x] " a task.
  std::string ListMarker(cmark_node* list, cmark_node* item, int number, int items) const {
    const bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
    std::string marker;
    if (ordered) {
      const int start = cmark_node_get_list_start(list);
      const std::size_t numberWidth = std::to_string(start + std::max(items - 1, 0)).size();
      const char delimiter = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ')' : '.';
      const std::string digits = std::to_string(number);
      marker = std::string(numberWidth - std::min(numberWidth, digits.size()), ' ') + digits + delimiter + " ";
    }
    if (TypeName(item) == "tasklist") {
      marker += cmark_gfm_extensions_get_tasklist_item_checked(item) ? "[x] " : "[ ] ";
    } else if (!ordered) {
      marker = ((bulletDepth_ - 1) % 2 == 0 ? G().bullet : std::string("-")) + ' ';
    }
    return marker;
  }

  TextTable ReadTable(cmark_node* node) {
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
        inline_.SetLinksAsText(true);
        StyledText text = inline_.Of(cell, Style::kText, tableRow.sourceLine);
        inline_.SetLinksAsText(false);
        if (header) text.Restyle(Style::kEmphasis1);
        tableRow.cells.push_back(std::move(text));
      }
      table.rows.push_back(std::move(tableRow));
    }
    return table;
  }

  LayoutLines lines_;
  Manuscript& m_;
  bool titleTaken_;
  LayoutContext c_;
  InlineText inline_;
  std::vector<std::string>* losses_;
  std::map<std::string, int> anchorSections_;  // the section each heading's anchor starts
  int previousLevel_ = 0;
  int bulletDepth_ = 0;
  int depth_ = 0;  // containers open around the block laid out
  bool wideNext_ = false;  // a wide marker stood before the next block
  bool htmlTitle_ = false;  // the HTML block laid out holds the title heading, not yet shown
  std::string fullTitle_;  // the title heading's words before the title's cut
  bool* outsideCp437_ = nullptr;
  bool utf8Allowed_ = false;
  Transliterator titleBytes_;  // the title's characters, counted with its heading's already
  std::pair<std::size_t, std::size_t> titleLines_{0, 0};  // the title heading's lines, from and past
};

}  // namespace

std::string CutAtWord(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  const std::size_t blank = text.substr(0, limit + 1).rfind(' ');
  if (blank == std::string_view::npos || blank == 0) return std::string(text.substr(0, limit));
  return TrimEnd(std::string(text.substr(0, blank)));
}

bool LayOutMarkdown(cmark_node* document, bool titleGiven, Manuscript& manuscript, std::vector<Diagnostic>& warnings,
                    Diagnostic& error, LayoutVersion version) {
  Layout layout(manuscript, titleGiven, warnings, version);
  if (layout.Run(document)) return true;
  error = layout.error;
  return false;
}

}  // namespace selfdoc::authoring
