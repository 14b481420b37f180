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
  std::map<std::string, cmark_node*> definitions;  // by number, "1" on
  std::set<std::string> shown;                     // referenced already
  std::vector<std::string> pending;                // referenced in this section, not yet shown

  // The number of a reference, 0 when no note has it.
  int Reference(const std::string& number);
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
