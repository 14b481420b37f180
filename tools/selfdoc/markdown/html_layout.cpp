/*
 * Turns a block of raw HTML into paragraphs, headings, tables and other blocks on a sink. It
 * measures the source first, strips the tags when nesting or attributes exceed the limits, then
 * parses and walks the tree recursively from the body. Inline content gathers in one shared
 * running text, which a block element flushes as a paragraph before it lays out itself. Blank
 * lines are owed, not written, and paid only when a next block begins. Headings and table cells
 * borrow the running text by swapping it out, so the same inline code fills them.
 */
#include "selfdoc/markdown/html_layout.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "selfdoc/markdown/html_guard.h"
#include "selfdoc/markdown/html_tree.h"
#include "selfdoc/markdown/inline_text.h"
#include "selfdoc/markdown/layout_glyphs.h"
#include "selfdoc/markdown/title_text.h"

namespace selfdoc::authoring {

namespace {

// As CommonMark's lists, whose start has at most nine digits.
constexpr std::size_t kMaxListStartDigits = 9;
// Nine nines, matching the digit limit above: change both together. An int still leaves room for
// over a billion items counted on from here.
constexpr int kMaxListStart = 999999999;

// Decides whether an element ends the running text or joins it. A tag not listed, known or not, is
// treated as inline, so its content flows on in the surrounding paragraph.
bool IsBlock(std::string_view tag) {
  static const std::set<std::string_view> kBlocks = {
      "p",       "div",    "center", "section", "article", "header", "footer", "main",   "nav",   "aside",
      "details", "summary", "figure", "figcaption", "address", "h1", "h2",    "h3",     "h4",    "h5",
      "h6",      "ul",     "ol",     "li",      "dl",      "dt",     "dd",     "pre",    "table", "blockquote",
      "hr",      "form",   "fieldset", "legend", "picture", "body"};
  return kBlocks.contains(tag);
}

// Serves one block of HTML: the running text, the owed blank line and the depth are carried
// through the whole walk. The context and sink are held by reference and must outlive it.
class HtmlLayout {
 public:
  HtmlLayout(int firstLine, bool blank, LayoutContext& context, BlockSink& sink)
      : firstLine_(firstLine), blankPending_(blank), c_(context), sink_(sink), inline_(context) {}

  // Gives whether any block was begun. The last Flush is needed because text after the final block
  // element has nothing else to end it.
  bool Run(const GumboNode* head, const GumboNode* body) {
    // The head holds no text, only what is left out (and told of).
    if (head != nullptr) {
      const GumboVector& children = head->v.element.children;
      for (unsigned k = 0; k < children.length; ++k) CountLeftOut(static_cast<const GumboNode*>(children.data[k]));
    }
    Children(body, Style::kText);
    Flush();
    return wrote_;
  }

 private:
  int LineOf(const GumboNode* node) const {
    const unsigned line = node->type == GUMBO_NODE_ELEMENT ? node->v.element.start_pos.line : node->v.text.start_pos.line;
    return firstLine_ + static_cast<int>(line > 0 ? line - 1 : 0);
  }

  // Must come before the sink gets a block. It pays the blank line owed by the block before and
  // owes one for the next, so no blank line trails after the last block.
  void BeforeBlock(int line) {
    if (blankPending_) sink_.Lines().AddBlank(line);
    blankPending_ = true;
    wrote_ = true;
  }

  // The running text so far as a paragraph.
  void Flush() {
    // Text of spaces alone, such as the gaps between block tags, makes no paragraph and no blank
    // line, but is still cleared.
    const bool hasWords = text_.bytes().find_first_not_of(' ') != std::string::npos;
    if (hasWords) {
      BeforeBlock(textLine_);
      sink_.Paragraph(text_, textLine_);
    }
    text_ = StyledText();
    textLine_ = 0;
  }

  void Children(const GumboNode* node, Style style) {
    const GumboVector& children = node->v.element.children;
    for (unsigned k = 0; k < children.length; ++k) Node(static_cast<const GumboNode*>(children.data[k]), style);
  }

  void Text(const GumboNode* node, Style style) {
    if (textLine_ == 0) textLine_ = LineOf(node);
    inline_.AppendText(node->v.text.text, style, LineOf(node), text_);
  }

  void Node(const GumboNode* node, Style style) {
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE: Text(node, style); return;
      case GUMBO_NODE_ELEMENT: Nested(node, style, [&] { Element(node, style); }); return;
      default: return;  // comments, the document
    }
  }

  // An element one level down; below the deepest level, its text.
  template <typename LayOut>
  void Nested(const GumboNode* node, Style style, LayOut layOut) {
    // Bounds the recursion, since each level of elements costs several stack frames. From here
    // down the subtree joins the running text in one style, without block breaks or link
    // addresses.
    if (depth_ >= kMaxLayoutNesting) {
      c_.WarnFlattened(LineOf(node));
      FlatText(node, style);
      return;
    }
    ++depth_;
    layOut();
    --depth_;
  }

  static bool IsLeftOut(std::string_view tag) { return tag == "script" || tag == "style" || tag == "template" || tag == "head"; }

  // The running text of node's subtree, walked without recursion.
  void FlatText(const GumboNode* top, Style style) {
    std::vector<const GumboNode*> pending{top};
    while (!pending.empty()) {
      const GumboNode* node = pending.back();
      pending.pop_back();
      if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA || node->type == GUMBO_NODE_WHITESPACE) {
        Text(node, style);
        continue;
      }
      if (node->type != GUMBO_NODE_ELEMENT) continue;
      const std::string_view tag = TagName(node);
      CountLeftOut(node);
      if (IsLeftOut(tag)) continue;
      if (tag == "br") text_.AppendBreak();
      if (tag == "img") Image(node, LineOf(node));
      const GumboVector& children = node->v.element.children;
      // Pushed last to first, so that the stack gives the children back in document order.
      for (unsigned k = children.length; k > 0; --k) pending.push_back(static_cast<const GumboNode*>(children.data[k - 1]));
    }
  }

  void CountLeftOut(const GumboNode* node) {
    const std::string_view tag = TagName(node);
    if (tag == "script") c_.scripts.Add(LineOf(node));
    if (tag == "style") c_.styles.Add(LineOf(node));
  }

  void Element(const GumboNode* node, Style style) {
    const std::string_view tag = TagName(node);
    const int line = LineOf(node);
    // Counted before the return below, or a script or style would be dropped without being told
    // of.
    CountLeftOut(node);
    if (IsLeftOut(tag)) return;
    if (tag == "br") {
      text_.AppendBreak();
      return;
    }
    if (tag == "img") {
      Image(node, line);
      return;
    }
    if (!IsBlock(tag)) {
      Inline(node, tag, style, line);
      return;
    }
    Flush();
    if (tag == "pre") return Pre(node, line);
    if (tag == "hr") {
      BeforeBlock(line);
      sink_.Rule(line);
      return;
    }
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') return Heading(node, tag[1] - '0', line);
    if (tag == "table") return Table(node);
    if (tag == "ul" || tag == "ol") return List(node, tag == "ol");
    if (tag == "blockquote") return Contained(node, GlyphsFor(c_.utf8).quoteBar + ' ', GlyphsFor(c_.utf8).quoteBar + ' ');
    if (tag == "dd") return Contained(node, "    ", "    ");
    if (tag == "summary") {
      Children(node, Style::kEmphasis1);
      Flush();
      return;
    }
    // A plain container writes no block of its own, so it asks for no blank line: two nested divs
    // around one paragraph are spaced as the paragraph alone.
    Children(node, style);
    Flush();
  }

  void Inline(const GumboNode* node, std::string_view tag, Style style, int line) {
    // An inner style replaces the outer one, they don't add up: text in an <i> within a <b> gets
    // kEmphasis2 only.
    Style inner = style;
    if (tag == "b" || tag == "strong") inner = Style::kEmphasis1;
    if (tag == "i" || tag == "em" || tag == "cite") inner = Style::kEmphasis2;
    if (tag == "code" || tag == "kbd" || tag == "tt" || tag == "samp") inner = Style::kEmphasis3;
    if (textLine_ == 0) textLine_ = line;
    Children(node, inner);
    if (tag == "a") {
      const std::string_view href = Attribute(node, "href");
      if (!href.empty() && !href.starts_with("#")) {
        const std::string url(href);
        // insert tells whether the address is new to the context's set, so a second link to the
        // same address shows its text alone. Links within the page, starting with "#", show no
        // address.
        if (c_.urlsShown.insert(url).second) text_.Append(" (" + c_.transliterator.Bytes(url, line) + ")", style);
      }
    }
  }

  void Image(const GumboNode* node, int line) {
    if (textLine_ == 0) textLine_ = line;
    const std::string_view alt = Attribute(node, "alt");
    // A missing alt and an empty one are treated alike: both fall back on the file name in src.
    const std::string said = alt.empty() ? FileNameOf(Attribute(node, "src")) : std::string(alt);
    SeparateImage(text_);
    text_.Append(std::string(kImageOpening) + c_.transliterator.Bytes(said, line) + "]", Style::kText);
  }

  // The text of a <pre>, its line breaks as line ends; without recursion.
  static void CollectText(const GumboNode* top, std::string& out) {
    std::vector<const GumboNode*> pending{top};
    while (!pending.empty()) {
      const GumboNode* node = pending.back();
      pending.pop_back();
      if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        out += node->v.text.text;
        continue;
      }
      if (node->type != GUMBO_NODE_ELEMENT) continue;
      if (TagName(node) == "br") out += '\n';
      const GumboVector& children = node->v.element.children;
      for (unsigned k = children.length; k > 0; --k) pending.push_back(static_cast<const GumboNode*>(children.data[k - 1]));
    }
  }

  void Pre(const GumboNode* node, int line) {
    std::string text;
    CollectText(node, text);
    if (text.starts_with("\n")) text.erase(0, 1);  // as a browser drops it
    BeforeBlock(line);
    sink_.Verbatim(text, line);
  }

  void Heading(const GumboNode* node, int level, int line) {
    StyledText heading;
    // Parks the running text and lets the children write into an empty one; the second swap takes
    // the result out and puts the parked text back.
    std::swap(heading, text_);
    Children(node, Style::kText);
    std::swap(heading, text_);
    BeforeBlock(line);
    sink_.Heading(level, heading, TitleText(node), line);
  }

  // Lays out node's children behind a prefix, first for the opening line and rest for those after.
  // The owed blank line is paid before Push, so it stays outside the prefix, and then cancelled,
  // so the content starts right at the marker.
  void Contained(const GumboNode* node, std::string first, std::string rest) {
    BeforeBlock(LineOf(node));
    blankPending_ = false;
    sink_.Lines().Push(std::move(first), std::move(rest));
    Children(node, Style::kText);
    // Before Pop, or the last paragraph would lose its prefix.
    Flush();
    sink_.Lines().Pop();
  }

  void List(const GumboNode* node, bool ordered) {
    int number = ordered ? ListStart(node) : 1;
    const GumboVector& children = node->v.element.children;
    for (unsigned k = 0; k < children.length; ++k) {
      const auto* child = static_cast<const GumboNode*>(children.data[k]);
      if (TagName(child) != "li") {
        Node(child, Style::kText);
        continue;
      }
      const std::string marker = ordered ? std::to_string(number++) + ". " : GlyphsFor(c_.utf8).bullet + ' ';
      // Later lines are indented by the marker's length: "9. " gives three spaces, "10. " four.
      Contained(child, marker, std::string(marker.size(), ' '));
      blankPending_ = false;  // the items of a list are tight
    }
    Flush();
    // The last item cancelled the blank line; what follows the list needs it again.
    blankPending_ = true;
  }

  // An <ol>'s first number: its start's leading digits, 1 without them,
  // and at most what a Markdown list starts from (the items count on).
  int ListStart(const GumboNode* node) {
    const std::string_view start = Attribute(node, "start");
    const std::size_t digits = std::min(start.find_first_not_of("0123456789"), start.size());
    if (digits == 0) return 1;
    // Leading zeros are skipped, but one digit is always kept: "007" gives "7" and "000" gives
    // "0". Counting digits after that keeps stoi in range, and a long run of zeros isn't mistaken
    // for a big number.
    const std::size_t first = std::min(start.find_first_not_of('0'), digits - 1);
    const std::string_view value = start.substr(first, digits - first);
    if (value.size() <= kMaxListStartDigits) return std::stoi(std::string(value));
    c_.warnings.Add(LineOf(node), "the list's start " + std::string(value) + " is more than " + std::to_string(kMaxListStart) +
                                      ", the most a list starts from: it starts there");
    return kMaxListStart;
  }

  // Collects rows in source order, going into the table's sections. A caption is written at once,
  // while the table waits until all rows are read, so the caption comes out above it wherever it
  // stands.
  void Rows(const GumboNode* node, TextTable& table) {
    const GumboVector& children = node->v.element.children;
    for (unsigned k = 0; k < children.length; ++k) {
      const auto* child = static_cast<const GumboNode*>(children.data[k]);
      const std::string_view tag = TagName(child);
      if (tag == "thead" || tag == "tbody" || tag == "tfoot") {
        Rows(child, table);
      } else if (tag == "tr") {
        Row(child, table);
      } else if (tag == "caption") {
        Children(child, Style::kEmphasis1);
        Flush();
      }
    }
  }

  void Row(const GumboNode* node, TextTable& table) {
    TableRow row;
    row.sourceLine = LineOf(node);
    bool allHeaders = true;
    const GumboVector& children = node->v.element.children;
    for (unsigned k = 0; k < children.length; ++k) {
      const auto* cell = static_cast<const GumboNode*>(children.data[k]);
      const std::string_view tag = TagName(cell);
      if (tag != "td" && tag != "th") continue;
      allHeaders = allHeaders && tag == "th";
      StyledText text;
      std::swap(text, text_);
      CellChildren(cell, tag == "th" ? Style::kEmphasis1 : Style::kText);
      std::swap(text, text_);
      row.cells.push_back(std::move(text));
    }
    if (row.cells.empty()) return;
    // Only the first row kept decides this: one <td> in it is enough to make the table headerless.
    // Rows without cells were dropped above and don't count as first.
    if (table.rows.empty() && !allHeaders) table.hasHeader = false;  // its rows are all body rows
    table.rows.push_back(std::move(row));
  }

  // A cell's content as one text: its blocks joined by line breaks.
  void CellChildren(const GumboNode* cell, Style style) {
    const GumboVector& children = cell->v.element.children;
    for (unsigned k = 0; k < children.length; ++k) {
      const auto* child = static_cast<const GumboNode*>(children.data[k]);
      if (IsBlock(TagName(child))) {
        if (!text_.empty()) text_.AppendBreak();
        Nested(child, style, [&] { CellChildren(child, style); });
      } else {
        Node(child, style);
      }
    }
  }

  void Table(const GumboNode* node) {
    TextTable table;
    Rows(node, table);
    std::size_t columns = 0;
    // The widest row sets the number of columns: rows of 2 and 3 cells give 3 alignments. A cell
    // counts as one column, whatever it spans.
    for (const TableRow& row : table.rows) columns = std::max(columns, row.cells.size());
    // Rows without cells are never stored, so past this point front() exists.
    if (columns == 0) return;
    table.alignments.assign(columns, ColumnAlignment::kLeft);
    BeforeBlock(table.rows.front().sourceLine);
    sink_.Table(table);
  }

  int firstLine_;
  bool blankPending_;
  bool wrote_ = false;
  LayoutContext& c_;
  BlockSink& sink_;
  InlineText inline_;
  StyledText text_;
  int textLine_ = 0;
  int depth_ = 0;  // elements open around the one laid out
};

}  // namespace

// Gives false when nothing was laid out. The scan must precede the parser, whose time grows with
// the depth: at 101 levels or 65 attributes in one tag, only the text is parsed.
bool LayOutHtml(std::string_view html, int firstLine, bool blank, LayoutContext& context, BlockSink& sink) {
  // Declared out here because html may come to view it, and must stay valid through the parse and
  // the walk.
  std::string text;
  if (!IsTameHtml(ScanHtml(html))) {
    WarnUntamedHtml(context, firstLine);
    // The result still goes through the parser, which reads its character references; each "<" of
    // the text was written as "&lt;", so no new tags arise.
    text = HtmlWithoutTags(html);
    html = text;
  }
  const HtmlTree tree(html);
  const GumboNode* body = tree.Body();
  if (body == nullptr) return false;
  return HtmlLayout(firstLine, blank, context, sink).Run(tree.Head(), body);
}

}  // namespace selfdoc::authoring
