#pragma once
// The inlines of a Markdown block as styled text: emphasis, code spans,
// struck text between "-", links as text (an address shown once a section
// and not when the text says
// it already; a link within the document followed by the name of the
// section it leads to; in version 2 the link's text alone, kept as a link), images as "[image: ...]", footnote references as
// "[1]", and inline HTML as the text it marks up.

#include <string>
#include <string_view>

#include "selfdoc/manuscript/styled_text.h"
#include "selfdoc/markdown/layout_context.h"

struct cmark_node;

namespace selfdoc::authoring {

class InlineText {
 public:
  explicit InlineText(LayoutContext& context) : c_(context) {}

  // The text of parent's inlines in style, from source line `line`;
  // dropEmoji: for a heading, whose text names a menu entry.
  StyledText Of(cmark_node* parent, Style style, int line, bool dropEmoji = false);
  void Append(cmark_node* parent, Style style, int line, StyledText& out);
  // UTF-8 text as line bytes, blanks for tabs and line ends.
  void AppendText(std::string_view utf8, Style style, int line, StyledText& out);
  // Where the lines drawn keep no links (a table's cells), version 2 shows
  // links as version 1 does, their addresses in the text.
  void SetLinksAsText(bool asText) { linksAsText_ = asText; }

 private:
  // parent's text walked without recursion, below the deepest level.
  void AppendFlat(cmark_node* parent, Style style, int line, StyledText& out);
  void Link(cmark_node* node, Style style, int line, StyledText& out);
  void Struck(cmark_node* node, int line, StyledText& out);
  void KeptLink(std::string_view url, StyledText text, Style style, int line, StyledText& out);
  void Image(cmark_node* node, int line, StyledText& out);
  void Html(std::string_view tag, Style style, int line, StyledText& out);
  void FootnoteReference(cmark_node* node, Style style, int line, StyledText& out);
  // " (address)" after a link's text, unless it was shown or the text says it.
  void Address(std::string_view url, const StyledText& text, Style style, int line, StyledText& out);

  LayoutContext& c_;
  bool dropEmoji_ = false;
  bool linksAsText_ = false;
  int depth_ = 0;  // inlines open around the one appended
  std::vector<std::string> openLinks_;  // the addresses of inline <a href> not yet closed
};

// What an image's text begins with: "[image: ".
inline constexpr std::string_view kImageOpening = "[image: ";

// A blank before an image that would follow another's "]" (a row of badges).
void SeparateImage(StyledText& out);

// An address as a link keeps it: blanks, control characters and "}"
// percent-encoded, so that the manuscript's {link ADDRESS} holds it.
std::string LinkAddress(std::string_view url);

// The file name at the end of an address, for an image without alternative text.
std::string FileNameOf(std::string_view url);

}  // namespace selfdoc::authoring
