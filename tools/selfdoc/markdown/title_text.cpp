/*
 * Reads headings for their text and levels and shortens a title to a given room. Markdown headings
 * are read through cmark's iterator, HTML ones from a Gumbo tree by way of an explicit stack. The
 * scan of a raw HTML block for heading levels uses the same kind of stack, but parses the block
 * only once the guard has passed it.
 */
#include "selfdoc/markdown/title_text.h"

#include <cmark-gfm.h>

#include <memory>

#include "selfdoc/markdown/cmark_node.h"
#include "selfdoc/markdown/html_guard.h"
#include "selfdoc/markdown/html_tree.h"
#include "selfdoc/markdown/markdown_layout.h"

namespace selfdoc::authoring {

namespace {

constexpr std::string_view kEllipsis = "...";

int HeadingLevel(std::string_view tag) {
  // The size test comes first, so that tag[1] exists when it is read. "h3" gives 3; "hr", "h7" and
  // "h" give 0, which callers take as no heading.
  return tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6' ? tag[1] - '0' : 0;
}

}  // namespace

std::string TitleText(cmark_node* heading) {
  std::string out;
  const std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(heading));
  for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE; event = cmark_iter_next(iter.get())) {
    if (event != CMARK_EVENT_ENTER) continue;
    cmark_node* node = cmark_iter_get_node(iter.get());
    switch (cmark_node_get_type(node)) {
      // Moving the iterator to the image's exit skips its children, whose text nodes would
      // otherwise be added to the title.
      case CMARK_NODE_IMAGE: cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT); break;  // its alternative text too
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE: out += Literal(node); break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK: out += ' '; break;
      default: break;
    }
  }
  return out;
}

// Walked without recursion, as the element may nest deep.
std::string TitleText(const GumboNode* heading) {
  std::string out;
  std::vector<const GumboNode*> pending{heading};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
      out += node->v.text.text;
      continue;
    }
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    const std::string_view tag = TagName(node);
    if (tag == "img" || tag == "script" || tag == "style") continue;
    if (tag == "br") out += ' ';
    const GumboVector& children = node->v.element.children;
    // Pushed last to first, so that the stack hands the children back in document order.
    for (unsigned k = children.length; k > 0; --k) pending.push_back(static_cast<const GumboNode*>(children.data[k - 1]));
  }
  for (char& c : out) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return out;
}

std::vector<int> HtmlHeadingLevels(std::string_view html) {
  std::vector<int> levels;
  // Markup the guard turns down gives an empty list, the same as a block without headings.
  if (!IsTameHtml(ScanHtml(html))) return levels;
  const HtmlTree tree(html);
  const GumboNode* body = tree.Body();
  if (body == nullptr) return levels;
  std::vector<const GumboNode*> pending{body};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    const std::string_view tag = TagName(node);
    if (const int level = HeadingLevel(tag); level > 0) {
      levels.push_back(level);
      // A heading's own children are not searched.
      continue;
    }
    if (tag == "ul" || tag == "ol" || tag == "blockquote" || tag == "table" || tag == "dd") continue;
    const GumboVector& children = node->v.element.children;
    for (unsigned k = children.length; k > 0; --k) pending.push_back(static_cast<const GumboNode*>(children.data[k - 1]));
  }
  return levels;
}

std::string CutTitle(std::string_view text, std::size_t limit) {
  if (text.size() <= limit || limit <= kEllipsis.size()) return CutAtWord(text, limit);
  // The dots' room is taken off first: with a limit of 20 the words get 17.
  std::string cut = CutAtWord(text, limit - kEllipsis.size());
  // "Setup, " becomes "Setup...", not "Setup, ...".
  while (!cut.empty() && (cut.back() == ',' || cut.back() == ';' || cut.back() == ':' || cut.back() == '-' || cut.back() == ' ')) {
    cut.pop_back();
  }
  return cut + std::string(kEllipsis);
}

}  // namespace selfdoc::authoring
