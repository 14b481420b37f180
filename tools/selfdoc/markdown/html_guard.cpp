#include "selfdoc/markdown/html_guard.h"

#include <algorithm>
#include <array>
#include <vector>

namespace selfdoc::authoring {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::array<std::string_view, 16> kVoid = {"area", "base",  "br",   "col",   "embed", "hr",     "img",   "input",
                                                    "link", "meta", "param", "source", "track", "wbr", "keygen", "basefont"};
// What an end tag or some start tags close on their way, as the parser's
// implied end tags do.
constexpr std::array<std::string_view, 10> kImplied = {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"};
constexpr std::array<std::string_view, 12> kInCell = {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc", "td", "th"};
constexpr std::array<std::string_view, 13> kInRow = {"dd", "dt",  "li", "optgroup", "option", "p", "rb",
                                                     "rp", "rt", "rtc", "td",      "th",     "tr"};
constexpr std::array<std::string_view, 18> kInTable = {"dd",  "dt",  "li", "optgroup", "option", "p",     "rb",    "rp",      "rt",
                                                       "rtc", "td", "th", "tr",       "tbody",  "thead", "tfoot", "caption", "colgroup"};
// The end tags that close the implied ones before them; any other end tag
// (a formatting element's, say) closes only the element last opened.
constexpr std::array<std::string_view, 45> kClosing = {
    "address", "article", "aside",  "blockquote", "button", "center", "details", "dialog",   "dir",    "div",
    "dl",      "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "listing", "main",   "menu",
    "nav",     "ol",      "pre",    "section",   "summary", "ul",     "li",      "dd",       "dt",     "p",
    "h1",      "h2",      "h3",     "h4",        "h5",      "h6",     "form",    "applet",   "marquee", "object",
    "body",    "html",    "template", "caption", "select"};

class Scanner {
 public:
  Scanner(std::string_view html, std::string* text) : h_(html), text_(text) {}

  HtmlShape Run() {
    while (i_ < h_.size()) {
      const std::size_t lt = h_.find('<', i_);
      Text(lt == std::string_view::npos ? h_.size() : lt);
      if (lt == std::string_view::npos) break;
      Markup();
    }
    return shape_;
  }

 private:
  // A "<" of the text stays one, never the start of a tag that the tags
  // around it would make once they are gone.
  void Text(std::size_t end) {
    if (text_ != nullptr) {
      for (const char c : h_.substr(i_, end - i_)) {
        if (c == '<') {
          text_->append("&lt;");
        } else {
          text_->push_back(c);
        }
      }
    }
    i_ = end;
  }

  char At(std::size_t k) const { return k < h_.size() ? h_[k] : '\0'; }

  // h_[i_] is '<'.
  void Markup() {
    const std::string_view rest = h_.substr(i_);
    if (rest.starts_with("<!--")) return Comment();
    if (rest.starts_with("<![CDATA[")) return Skip(h_.find("]]>", i_), 3);
    if (rest.starts_with("<!") || rest.starts_with("<?")) return Skip(h_.find('>', i_), 1);
    if (rest.starts_with("</")) {
      if (IsAsciiLetter(At(i_ + 2))) return Tag(i_ + 2, false);
      return Skip(h_.find('>', i_), 1);  // "</>", or a comment the parser makes of it
    }
    if (IsAsciiLetter(At(i_ + 1))) return Tag(i_ + 1, true);
    Text(i_ + 1);  // a "<" of the text
  }

  void Comment() {
    const std::size_t body = i_ + 4;
    if (At(body) == '>') return Skip(body, 1);
    if (At(body) == '-' && At(body + 1) == '>') return Skip(body + 1, 1);
    const std::size_t dashes = h_.find("-->", body);
    const std::size_t bang = h_.find("--!>", body);
    if (bang < dashes) return Skip(bang, 4);
    Skip(dashes, 3);
  }

  // Passes over markup up to end (npos: the rest), plus its closing bytes.
  // The scan may end a construct elsewhere than the parser does; so every
  // tag inside counts as opened and none as closed.
  void Skip(std::size_t end, std::size_t closing) {
    const std::size_t stop = end == std::string_view::npos ? h_.size() : std::min(h_.size(), end + closing);
    OpenedInside(i_ + 1, stop);
    i_ = stop;
  }

  void OpenedInside(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k + 1 < to; ++k) {
      if (h_[k] == '<' && IsAsciiLetter(h_[k + 1])) ++unfollowed_;
    }
    Note();
  }

  void Tag(std::size_t nameStart, bool start) {
    std::size_t k = nameStart;
    std::string name;
    while (k < h_.size() && !IsBlank(h_[k]) && h_[k] != '/' && h_[k] != '>') {
      const char c = h_[k++];
      name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    std::size_t attributes = 0;
    const std::size_t end = Attributes(k, attributes);
    shape_.widestTag = std::max(shape_.widestTag, attributes);
    i_ = end;
    if (end == h_.size() && At(end - 1) != '>') return;  // cut short by the end: the parser drops it
    if (start) {
      Open(name);
    } else {
      Close(name);
    }
  }

  // The attributes from k as the parser's tokenizer reads them; gives where
  // the tag ends (past its ">", or the text's end).
  std::size_t Attributes(std::size_t k, std::size_t& count) {
    const auto skipBlanks = [&] {
      while (k < h_.size() && IsBlank(h_[k])) ++k;
    };
    while (true) {
      while (k < h_.size() && (IsBlank(h_[k]) || h_[k] == '/')) ++k;
      if (k >= h_.size()) return h_.size();
      if (h_[k] == '>') return k + 1;
      ++count;
      ++k;  // the name's first character, "=" included
      while (k < h_.size() && !IsBlank(h_[k]) && h_[k] != '/' && h_[k] != '>' && h_[k] != '=') ++k;
      skipBlanks();
      if (At(k) != '=') continue;
      ++k;
      skipBlanks();
      const char quote = At(k);
      std::size_t valueEnd;
      if (quote == '"' || quote == '\'') {
        valueEnd = h_.find(quote, k + 1);
        valueEnd = valueEnd == std::string_view::npos ? h_.size() : valueEnd + 1;
      } else {
        valueEnd = k;
        while (valueEnd < h_.size() && !IsBlank(h_[valueEnd]) && h_[valueEnd] != '>') ++valueEnd;
      }
      OpenedInside(k, valueEnd);
      k = valueEnd;
    }
  }

  void Open(const std::string& name) {
    if (IsOneOf(name, kVoid)) return;
    if (name == "p" || name == "li" || name == "dd" || name == "dt") PopIf({"p"});
    if (name == "li") PopIf({"li"});
    if (name == "dd" || name == "dt") PopIf({"dd", "dt"});
    if (name == "option" || name == "optgroup") PopIf({"option"});
    if (name == "td" || name == "th") CloseThrough(kImplied, {"td", "th"});
    if (name == "tr") {
      CloseThrough(kInCell, {"tr"});
      CloseThrough(kImplied, {"td", "th"});
    }
    open_.push_back(name);
    Note();
  }

  void Close(const std::string& name) {
    if (name == "td" || name == "th") return CloseThrough(kImplied, {name});
    if (name == "tr") return CloseThrough(kInCell, {name});
    if (name == "tbody" || name == "thead" || name == "tfoot") return CloseThrough(kInRow, {name});
    if (name == "table") return CloseThrough(kInTable, {name});
    if (IsOneOf(name, kClosing)) return CloseThrough(kImplied, {name});
    PopIf({name});
  }

  void PopIf(std::initializer_list<std::string_view> names) {
    if (!open_.empty() && std::find(names.begin(), names.end(), open_.back()) != names.end()) open_.pop_back();
  }

  // Closes the last element open if it is one of targets, past the elements
  // of `through` above it; else closes nothing.
  template <std::size_t N>
  void CloseThrough(const std::array<std::string_view, N>& through, std::initializer_list<std::string_view> targets) {
    std::size_t k = open_.size();
    const auto isTarget = [&](std::string_view name) { return std::find(targets.begin(), targets.end(), name) != targets.end(); };
    while (k > 0 && IsOneOf(open_[k - 1], through) && !isTarget(open_[k - 1])) --k;
    if (k > 0 && isTarget(open_[k - 1])) open_.resize(k - 1);
  }

  void Note() { shape_.nesting = std::max(shape_.nesting, open_.size() + unfollowed_); }

  std::string_view h_;
  std::string* text_;
  std::size_t i_ = 0;
  std::vector<std::string> open_;
  std::size_t unfollowed_ = 0;  // tags inside comments and attribute values
  HtmlShape shape_;
};

}  // namespace

HtmlShape ScanHtml(std::string_view html) { return Scanner(html, nullptr).Run(); }

std::string HtmlWithoutTags(std::string_view html) {
  std::string text;
  Scanner(html, &text).Run();
  return text;
}

}  // namespace selfdoc::authoring
