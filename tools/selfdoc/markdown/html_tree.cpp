/*
 * Parses a fragment of raw HTML with gumbo and gives read access to the tree. The constructor
 * copies the text and parses the copy, and the destructor frees the tree, so nodes and the views
 * taken from them last only as long as their HtmlTree. The lookups answer null or an empty view
 * where nothing is found and accept a null node, so calls can be chained without checks between
 * them.
 */
#include "selfdoc/markdown/html_tree.h"

namespace selfdoc::authoring {

namespace {

// The type is tested first because v is a union, whose element member is filled for element nodes.
// Only direct children are looked at.
const GumboNode* Child(const GumboNode* node, GumboTag tag) {
  if (node == nullptr || node->type != GUMBO_NODE_ELEMENT) return nullptr;
  const GumboVector& children = node->v.element.children;
  for (unsigned k = 0; k < children.length; ++k) {
    const auto* child = static_cast<const GumboNode*>(children.data[k]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) return child;
  }
  return nullptr;
}

const GumboNode* FirstElementIn(const GumboNode* node) {
  if (node == nullptr || node->type != GUMBO_NODE_ELEMENT) return nullptr;
  const GumboVector& children = node->v.element.children;
  for (unsigned k = 0; k < children.length; ++k) {
    const auto* child = static_cast<const GumboNode*>(children.data[k]);
    if (child->type == GUMBO_NODE_ELEMENT) return child;
  }
  return nullptr;
}

// The parser's errors are not read, and keeping them costs a copy of the
// open elements for each.
GumboOptions Options() {
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  return options;
}

const GumboOptions kOptions = Options();

}  // namespace

// text_ is declared before output_ and so is built before the parser reads it; swapping the two
// members would parse a string not yet constructed.
HtmlTree::HtmlTree(std::string_view html) : text_(html), output_(gumbo_parse_with_options(&kOptions, text_.c_str(), text_.size())) {}

HtmlTree::~HtmlTree() { gumbo_destroy_output(&kOptions, output_); }

const GumboNode* HtmlTree::Body() const { return Child(output_->root, GUMBO_TAG_BODY); }

const GumboNode* HtmlTree::Head() const { return Child(output_->root, GUMBO_TAG_HEAD); }

const GumboNode* HtmlTree::FirstElement() const {
  // An element that belongs in the head (<meta>, <link>) stays there.
  if (const GumboNode* inBody = FirstElementIn(Body())) return inBody;
  return FirstElementIn(Child(output_->root, GUMBO_TAG_HEAD));
}

std::string_view Attribute(const GumboNode* element, const char* name) {
  if (element == nullptr || element->type != GUMBO_NODE_ELEMENT) return {};
  const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
  // A missing attribute and one with an empty value both come back empty.
  return attribute == nullptr ? std::string_view() : std::string_view(attribute->value);
}

std::string_view TagName(const GumboNode* node) {
  if (node == nullptr || node->type != GUMBO_NODE_ELEMENT) return {};
  if (node->v.element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(node->v.element.tag);
  // original_tag spans the tag as written, and gumbo narrows this copy of it to the name: "<x-note
  // id=1>" gives "x-note".
  GumboStringPiece original = node->v.element.original_tag;
  gumbo_tag_from_original_text(&original);
  return {original.data, original.length};
}

}  // namespace selfdoc::authoring
