#pragma once
// What the parts of a Markdown layout share: the transliterator, the
// warnings, the outline (for links within the document) and the footnotes'
// numbers.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "selfdoc/manuscript/manuscript.h"
#include "selfdoc/markdown/html_guard.h"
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
  std::set<std::string> shown;                     // referenced in this section already
  std::vector<std::string> pending;                // referenced in this section, not yet shown

  // A new section: each note it refers to is shown at its end again, so that
  // a reader finds it beside every section that names it.
  void NewSection() {
    shown.clear();
    pending.clear();
  }

  // The number of a reference, 0 when no note has it.
  int Reference(const std::string& number);
};

// Things of one kind the layout leaves out, told in one warning at the end.
struct LeftOut {
  int count = 0;
  int firstLine = 0;
  void Add(int line, int n = 1) {
    if (n > 0 && count == 0) firstLine = line;
    count += n;
  }
};

// Quotes, lists, emphasis and HTML elements nested deeper than this are laid
// out at this level, as their text: every level costs a frame of the walk
// and the width of its prefix, and no screen shows more.
inline constexpr int kMaxLayoutNesting = 32;

struct LayoutContext {
  Transliterator transliterator;
  WarningList warnings;
  Outline outline;
  Footnotes footnotes;
  std::set<std::string> urlsShown;  // the addresses shown in this section
  LeftOut emoji;                    // from headings, as the menu shows none
  LeftOut scripts;                  // <script> elements of raw HTML
  LeftOut styles;                   // <style> elements of raw HTML
  LeftOut longWords;                // words broken to fit a stored line

  // Version 2's layout keeps links as links: their targets ("#anchor" for a
  // heading of this document, else an address), the link of a character
  // being its target's index from 1.
  int formatVersion = 1;
  bool utf8 = false;  // the lines are UTF-8: every character kept, widths in cells
  std::vector<std::string> linkTargets;
  int AddLink(std::string target) {
    linkTargets.push_back(std::move(target));
    return static_cast<int>(linkTargets.size());
  }

  explicit LayoutContext(std::vector<Diagnostic>& list) : warnings(list) {}

  // Tells that what is nested below line's level is laid out flat.
  void WarnFlattened(int line) {
    const std::string levels = std::to_string(kMaxLayoutNesting);
    warnings.Add(line, "the text nested deeper than " + levels + " levels (quotes, lists, emphasis, HTML elements) is shown at level " +
                           levels + ", without the bars, markers and emphasis of the levels below");
  }
};

// Tells that raw HTML at line is too deep or too wide to parse, and is shown
// as its text.
inline void WarnUntamedHtml(LayoutContext& context, int line) {
  context.warnings.Add(line, "the raw HTML nests deeper than " + std::to_string(kMaxHtmlNesting) +
                                 " elements or has a tag of more than " + std::to_string(kMaxHtmlAttributes) +
                                 " attributes: its tags are left out and its text shown as it stands");
}

}  // namespace selfdoc::authoring
