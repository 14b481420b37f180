#include "selfdoc/markdown/container_cap.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace selfdoc::authoring {

namespace {

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

std::size_t Spaces(std::string_view line, std::size_t from) {
  std::size_t k = from;
  while (k < line.size() && line[k] == ' ') ++k;
  return k - from;
}

// Where the line becomes a thematic break ("- - -", "***", "_ _ _") to its
// end: a marker there is a rule, not a list item.
class RuleTail {
 public:
  explicit RuleTail(std::string_view line) : line_(line) {
    const std::size_t last = line.find_last_not_of(" \t\r");
    if (last == std::string_view::npos || (line[last] != '-' && line[last] != '*' && line[last] != '_')) return;
    rule_ = line[last];
    start_ = last + 1;
    while (start_ > 0 && (line[start_ - 1] == rule_ || line[start_ - 1] == ' ' || line[start_ - 1] == '\t' || line[start_ - 1] == '\r')) {
      --start_;
      if (line[start_] == rule_) ++count_;
    }
    counted_ = start_;
  }

  // Whether the line from position on is a thematic break; positions are
  // asked in increasing order.
  bool From(std::size_t position) {
    if (rule_ == 0 || position < start_) return false;
    for (; counted_ < position; ++counted_) {
      if (line_[counted_] == rule_) --count_;
    }
    return count_ >= 3;
  }

 private:
  std::string_view line_;
  char rule_ = 0;
  std::size_t start_ = 0;  // the rule's characters and blanks only, from here to the end
  std::size_t count_ = 0;  // the rule's characters from counted_ on
  std::size_t counted_ = 0;
};

struct MarkerScan {
  int count = 0;
  std::size_t cutBegin = 0;  // where the marker past the kept ones begins
  std::size_t cutEnd = 0;    // where the last marker ends
  std::size_t rest = 0;      // where the text after the markers begins
};

// The quote and list markers that open containers at the start of line.
// It stops, leaving a marker uncounted, wherever cmark-gfm could read the
// marker otherwise or its columns differ once others are cut: at a tab, an
// indented code block, a thematic break, an empty list item (which may be a
// heading's underline), or an ordered item not numbered 1 that may go on a
// paragraph.
MarkerScan ScanMarkers(std::string_view line, int keep, bool afterBlank) {
  MarkerScan scan;
  RuleTail rule(line);
  bool inItem = false;  // a list marker on this line began a new item: no paragraph is open
  std::size_t position = 0;
  for (;;) {
    const std::size_t start = position;
    const std::size_t indent = Spaces(line, position);
    if (indent >= 4) break;
    position += indent;
    if (position >= line.size() || rule.From(position)) break;
    const char c = line[position];
    std::size_t end = position;
    bool codeFollows = false;
    if (c == '>') {
      end = position + 1;
      if (end < line.size() && line[end] == '\t') break;
      if (end < line.size() && line[end] == ' ') ++end;
    } else {
      std::size_t mark = position;
      if (c == '-' || c == '+' || c == '*') {
        ++mark;
      } else {
        while (mark < line.size() && mark - position < 9 && std::isdigit(static_cast<unsigned char>(line[mark]))) ++mark;
        if (mark == position || mark >= line.size() || (line[mark] != '.' && line[mark] != ')')) break;
        const bool one = mark - position == 1 && c == '1';
        if (!one && !inItem && !afterBlank) break;
        ++mark;
      }
      const std::size_t after = Spaces(line, mark);
      if (after == 0 || IsBlank(line.substr(mark)) || line[mark + after] == '\t') break;
      codeFollows = after >= 5;  // the item begins with an indented code block
      end = mark + (codeFollows ? 1 : after);
      inItem = true;
    }
    ++scan.count;
    if (scan.count == keep + 1) scan.cutBegin = start;
    scan.cutEnd = end;
    position = end;
    if (codeFollows) break;
  }
  scan.rest = position;
  return scan;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
  for (std::size_t k = 0; k + word.size() <= text.size(); ++k) {
    if (StartsWithNoCase(text.substr(k), word)) return true;
  }
  return false;
}

// The blocks whose lines are text of their own, not Markdown: fenced code
// and raw HTML. What the state cannot tell, it counts as still open.
class VerbatimBlocks {
 public:
  bool Open() const { return fenceLength_ > 0 || !htmlEnd_.empty() || htmlToBlank_; }

  // Reads the rest of a line, the part after its container markers.
  void Read(std::string_view line, std::string_view rest) {
    if (IsBlank(line)) {
      htmlToBlank_ = false;
      return;
    }
    const std::size_t indent = Spaces(rest, 0);
    const std::string_view text = indent < 4 ? rest.substr(indent) : std::string_view();
    if (fenceLength_ > 0) {
      const std::size_t run = std::min(text.find_first_not_of(fence_), text.size());
      if (run >= fenceLength_ && IsBlank(text.substr(run))) fenceLength_ = 0;
      return;
    }
    if (!htmlEnd_.empty()) {
      if (ContainsNoCase(line, htmlEnd_)) htmlEnd_.clear();
      return;
    }
    if (htmlToBlank_) return;
    if (text.starts_with("```") || text.starts_with("~~~")) {
      fence_ = text[0];
      fenceLength_ = std::min(text.find_first_not_of(fence_), text.size());
      return;
    }
    if (!text.starts_with("<")) return;
    for (const std::string_view name : {"pre", "script", "style", "textarea"}) {
      if (StartsWithNoCase(text.substr(1), name)) htmlEnd_ = "</" + std::string(name) + ">";
    }
    if (text.starts_with("<!--")) htmlEnd_ = "-->";
    else if (text.starts_with("<![CDATA[")) htmlEnd_ = "]]>";
    else if (text.starts_with("<?")) htmlEnd_ = "?>";
    else if (text.starts_with("<!")) htmlEnd_ = ">";
    if (!htmlEnd_.empty()) {
      if (ContainsNoCase(text.substr(2), htmlEnd_)) htmlEnd_.clear();
      return;
    }
    htmlToBlank_ = true;
  }

 private:
  char fence_ = 0;
  std::size_t fenceLength_ = 0;
  std::string htmlEnd_;  // what ends the raw HTML block, in lower case
  bool htmlToBlank_ = false;
};

}  // namespace

CappedText CapContainerMarkers(std::string_view text, int keep) {
  CappedText capped;
  capped.text.reserve(text.size());
  VerbatimBlocks verbatim;
  bool afterBlank = true;
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view whole = text.substr(position, end - position);
    const std::string_view line = whole.ends_with('\n') ? whole.substr(0, whole.size() - 1) : whole;
    position = end;
    const bool inVerbatim = verbatim.Open();
    const MarkerScan scan = ScanMarkers(line, keep, afterBlank);
    verbatim.Read(line, line.substr(scan.rest));
    afterBlank = IsBlank(line);
    if (inVerbatim || scan.count <= keep) {
      capped.text.append(whole);
      continue;
    }
    capped.text.append(whole.substr(0, scan.cutBegin));
    capped.text.append(whole.substr(scan.cutEnd));
    ++capped.linesCut;
  }
  return capped;
}

}  // namespace selfdoc::authoring
