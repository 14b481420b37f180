#pragma once
// The outline of a Markdown document, read before it is laid out: which
// heading levels start sections (the two highest that the file uses; a
// single heading above all others is the title instead, and the level under
// it starts the sections), and the anchors that links within the document
// name, as forges make them from the headings' text ("Building from source"
// is "#building-from-source", a second one "#building-from-source-1").

#include <map>
#include <string>
#include <string_view>

struct cmark_node;

namespace selfdoc::authoring {

struct Outline {
  int sectionLevelLow = 1;   // headings of these levels start sections
  int sectionLevelHigh = 2;
  cmark_node* titleHeading = nullptr;  // the single top heading (or HTML block whose first it is), when it is the title
  std::map<std::string, std::string> anchors;  // anchor to its heading's text (UTF-8)
  std::map<cmark_node*, std::string> anchorOf;  // each heading's anchor

  bool StartsSection(int level) const { return level >= sectionLevelLow && level <= sectionLevelHigh; }
};

Outline ReadOutline(cmark_node* document);

// The text of a node's inlines without their markup, as UTF-8.
std::string PlainText(cmark_node* node);

// The anchor a forge gives a heading of this text (before numbering repeats).
std::string AnchorOf(std::string_view headingText);

}  // namespace selfdoc::authoring
