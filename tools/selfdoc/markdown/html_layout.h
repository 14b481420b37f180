#pragma once
// A block of raw HTML laid out as Markdown is: parsed by an HTML5 parser,
// its paragraphs, headings, lists, quotes, tables, <pre> and <details> shown
// with their text, <img> as "[image: alt]", links as text with their
// address; only <script>, <style> and comments are left out.

#include <string>
#include <string_view>

#include "selfdoc/manuscript/styled_text.h"
#include "selfdoc/markdown/layout_context.h"
#include "selfdoc/markdown/layout_lines.h"
#include "selfdoc/markdown/text_table.h"

namespace selfdoc::authoring {

// What the HTML becomes, in the layout's own terms.
class BlockSink {
 public:
  virtual ~BlockSink() = default;
  virtual void Paragraph(const StyledText& text, int line) = 0;
  // titleText: the heading's words without images, as UTF-8.
  virtual void Heading(int level, const StyledText& text, const std::string& titleText, int line) = 0;
  virtual void Verbatim(std::string_view utf8, int line) = 0;
  virtual void Table(const TextTable& table) = 0;
  virtual void Rule(int line) = 0;
  virtual LayoutLines& Lines() = 0;
};

// blank: whether a blank line goes before the first block it writes.
// Gives whether it wrote any.
bool LayOutHtml(std::string_view html, int firstLine, bool blank, LayoutContext& context, BlockSink& sink);

}  // namespace selfdoc::authoring
