#pragma once
// What the parts of a Markdown layout share: the transliterator, the
// warnings, the outline (for links within the document) and the footnotes'
// numbers.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/markdown/outline.h"
#include "selfdoc/markdown/transliteration.h"

struct cmark_node;

namespace selfdoc::authoring {

class WarningList {
 public:
  explicit WarningList(std::vector<Diagnostic>& warnings) : warnings_(warnings) {}
  // A warning, unless the last one said the same of the same line.
  void Add(int line, std::string text);

 private:
  std::vector<Diagnostic>& warnings_;
};

struct Footnotes {
  std::map<std::string, cmark_node*> definitions;  // by label
  std::map<std::string, int> numbers;              // given in the order of first reference
  std::vector<std::string> pending;                // referenced in this section, not yet shown

  // The number of a reference to label, 0 when no note has that label.
  int Reference(const std::string& label);
};

struct LayoutContext {
  Transliterator transliterator;
  WarningList warnings;
  Outline outline;
  Footnotes footnotes;
  std::set<std::string> urlsShown;  // the addresses shown in this section

  explicit LayoutContext(std::vector<Diagnostic>& list) : warnings(list) {}
};

}  // namespace selfdoc::authoring
