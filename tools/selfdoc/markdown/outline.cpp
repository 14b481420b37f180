/*
 * Makes two passes over a parsed cmark tree. The first looks only at the document's direct
 * children and counts their heading levels, from which the title and section levels are chosen.
 * The second walks the whole tree and turns each heading node into plain text, then an anchor,
 * then a numbered anchor if the base repeats. The result holds node pointers the tree owns, so it
 * must not outlive the tree.
 */
#include "selfdoc/markdown/outline.h"

#include <cmark-gfm.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>
#include <vector>

#include "selfdoc/manuscript/cp437.h"
#include "selfdoc/markdown/cmark_node.h"
#include "selfdoc/markdown/title_text.h"

namespace selfdoc::authoring {

namespace {

// Walked without recursion: inlines nest as deep as the text makes them.
void AppendPlain(cmark_node* node, std::string& out) {
  const std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(node));
  for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE; event = cmark_iter_next(iter.get())) {
    if (event != CMARK_EVENT_ENTER) continue;
    cmark_node* child = cmark_iter_get_node(iter.get());
    switch (cmark_node_get_type(child)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE: out += Literal(child); break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK: out += ' '; break;
      // Containers such as links and emphasis add nothing themselves; their text children arrive
      // as later events.
      default: break;
    }
  }
}

}  // namespace

std::string PlainText(cmark_node* node) {
  std::string out;
  AppendPlain(node, out);
  return out;
}

std::string AnchorOf(std::string_view headingText) {
  icu::UnicodeString lower = icu::UnicodeString::fromUTF8(icu::StringPiece(headingText.data(), static_cast<int32_t>(headingText.size())));
  lower.toLower();
  std::string utf8;
  lower.toUTF8String(utf8);
  std::string anchor;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t start = position;
    const char32_t c = NextUtf8(utf8, position).value_or(0xFFFD);
    if (c == ' ') {
      // Each space gives its own hyphen, so "A & B" becomes "a--b": the "&" is dropped, both
      // spaces stay.
      anchor += '-';
    } else if (c == '-' || c == '_' || u_isalnum(static_cast<UChar32>(c)) || u_getCombiningClass(static_cast<UChar32>(c)) != 0) {
      anchor.append(utf8, start, position - start);
    }
  }
  return anchor;
}

Outline ReadOutline(cmark_node* document) {
  Outline outline;
  std::map<int, int> perLevel;
  std::vector<cmark_node*> headings;
  std::map<std::string, int> seen;
  int firstLevel = 0;
  for (cmark_node* node = cmark_node_first_child(document); node != nullptr; node = cmark_node_next(node)) {
    // HTML's headings count as Markdown's ("<h1>cheerio</h1>").
    const std::vector<int> levels = cmark_node_get_type(node) == CMARK_NODE_HEADING
                                        ? std::vector<int>{cmark_node_get_heading_level(node)}
                                    : cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK ? HtmlHeadingLevels(Literal(node))
                                                                                         : std::vector<int>{};
    if (levels.empty()) continue;
    // Must run before the push below, while the list is still empty.
    if (headings.empty()) firstLevel = levels.front();
    headings.push_back(node);
    for (const int level : levels) ++perLevel[level];
  }
  // Anchors of every heading, nested ones included (they are linked too).
  cmark_iter* iter = cmark_iter_new(document);
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter);
    if (event != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_HEADING) continue;
    const std::string text = PlainText(node);
    const std::string base = AnchorOf(text);
    int& count = seen[base];
    // The first "Setup" gives "setup", the second "setup-1", the third "setup-2".
    const std::string anchor = count == 0 ? base : base + "-" + std::to_string(count);
    ++count;
    outline.anchors.try_emplace(anchor, text);
    outline.anchorOf.emplace(node, anchor);
  }
  cmark_iter_free(iter);
  // With no top-level heading the default levels 1 and 2 stand, though nested headings already
  // have their anchors.
  if (perLevel.empty()) return outline;
  auto level = perLevel.begin();
  // The map is sorted, so its first entry is the highest level. Levels 1, 2, 2, 3 make the first
  // heading the title and only level 2 starts sections; 2, 1, 2 has no title, as the level 1 does
  // not come first.
  const bool singleTitle = level->second == 1 && perLevel.size() > 1 &&
                           firstLevel == level->first;
  if (singleTitle) {
    outline.titleHeading = headings.front();
    ++level;
    outline.sectionLevelLow = outline.sectionLevelHigh = level->first;
    return outline;
  }
  outline.sectionLevelLow = level->first;
  ++level;
  // With one level in use, low and high are equal.
  outline.sectionLevelHigh = level == perLevel.end() ? outline.sectionLevelLow : level->first;
  return outline;
}

}  // namespace selfdoc::authoring
