/*
 * Recognises a block quote whose first line is one of five bracketed markers and turns it into a
 * label, changing the tree as it does so. The text of that line is gathered first and compared
 * with the table; nodes are freed only after a match, so a quote that yields no label keeps its
 * tree as it was.
 */
#include "selfdoc/markdown/alert.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "selfdoc/markdown/cmark_node.h"

namespace selfdoc::authoring {

namespace {

struct Kind {
  std::string_view marker;
  std::string_view label;
};
constexpr Kind kKinds[] = {
    {"[!NOTE]", "Note"}, {"[!TIP]", "Tip"}, {"[!IMPORTANT]", "Important"}, {"[!WARNING]", "Warning"}, {"[!CAUTION]", "Caution"}};

bool SameLetters(std::string_view a, std::string_view b) {
  // The casts matter: std::toupper is undefined for a negative char, which a byte of UTF-8 text
  // can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> TakeAlertLabel(cmark_node* quote) {
  cmark_node* paragraph = cmark_node_first_child(quote);
  if (paragraph == nullptr || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH) return std::nullopt;
  // The marker's text may stand in several text nodes ("[", "!NOTE", "]").
  std::string first;
  std::vector<cmark_node*> marker;
  cmark_node* node = cmark_node_first_child(paragraph);
  for (; node != nullptr && cmark_node_get_type(node) == CMARK_NODE_TEXT; node = cmark_node_next(node)) {
    first += Literal(node);
    marker.push_back(node);
  }
  // The marker must fill its line: "[!NOTE] text" fails the comparison below, and "[!NOTE] *text*"
  // stops at the emphasis node here.
  const bool lineEnds = node == nullptr || cmark_node_get_type(node) == CMARK_NODE_SOFTBREAK ||
                        cmark_node_get_type(node) == CMARK_NODE_LINEBREAK;
  if (!lineEnds) return std::nullopt;
  while (!first.empty() && first.back() == ' ') first.pop_back();
  const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Kind& k) { return SameLetters(first, k.marker); });
  if (kind == std::end(kKinds)) return std::nullopt;
  // Left in place, this break would open the remaining paragraph.
  if (node != nullptr) marker.push_back(node);  // the line's end
  for (cmark_node* part : marker) cmark_node_free(part);  // unlinks it
  if (cmark_node_first_child(paragraph) == nullptr) cmark_node_free(paragraph);
  return std::string(kind->label);
}

}  // namespace selfdoc::authoring
