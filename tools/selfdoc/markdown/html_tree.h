#pragma once
// Raw HTML parsed by gumbo, an HTML5 parser, as a browser would parse it.

#include <gumbo.h>

#include <string>
#include <string_view>

namespace selfdoc::authoring {

class HtmlTree {
 public:
  explicit HtmlTree(std::string_view html);
  ~HtmlTree();
  HtmlTree(const HtmlTree&) = delete;
  HtmlTree& operator=(const HtmlTree&) = delete;

  // The <body> that the fragment's content ends up in (where the parser
  // puts it; a fragment with no body content gives one without children).
  const GumboNode* Body() const;
  // The <head> that a fragment's leading <script>, <style> or <meta> go to.
  const GumboNode* Head() const;
  // The first element of the fragment, or null.
  const GumboNode* FirstElement() const;

 private:
  std::string text_;  // gumbo wants it terminated
  GumboOutput* output_;
};

std::string_view Attribute(const GumboNode* element, const char* name);
// The element's tag name in lower case ("" for a text or comment node).
std::string_view TagName(const GumboNode* node);

}  // namespace selfdoc::authoring
