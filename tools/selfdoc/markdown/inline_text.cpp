/*
 * Turns the inline nodes of a cmark block into StyledText. Append walks the children and hands
 * links, images, struck text, footnote references and inline HTML to methods of their own, some of
 * which call back into it for nested text; at the nesting limit AppendFlat takes over. Literal
 * text passes through AppendText, which transliterates it. The shared LayoutContext keeps
 * warnings, addresses already shown, footnotes and link targets between calls, so the order in
 * which blocks are laid out decides which link shows its address.
 */
#include "selfdoc/markdown/inline_text.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "selfdoc/markdown/cmark_node.h"
#include "selfdoc/markdown/html_guard.h"
#include "selfdoc/markdown/html_tree.h"

namespace selfdoc::authoring {

namespace {

// A link whose text says its address already: an autolink.
bool SameAddress(std::string_view text, std::string_view url) {
  // The lengths must add up exactly, so an address with a closing slash that the text lacks counts
  // as a different one.
  for (const std::string_view scheme : {"", "mailto:", "http://", "https://"}) {
    if (url.size() == scheme.size() + text.size() && url.starts_with(scheme) && url.substr(scheme.size()) == text) {
      return true;
    }
  }
  return false;
}

// The name of an inline tag: "a" of "<a href=...>", "/a" of "</a>".
std::string TagOf(std::string_view tag) {
  std::string name;
  // Starts behind the "<". The name ends at the first character that is no letter or digit, so
  // "<br/>" gives "br" and a comment gives "".
  std::size_t k = 1;
  if (k < tag.size() && tag[k] == '/') name += tag[k++];
  while (k < tag.size() && std::isalnum(static_cast<unsigned char>(tag[k]))) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[k++])));
  }
  return name;
}

}  // namespace

void WarningList::Add(int line, std::string text) {
  // Only the last entry is compared: warnings A, B, A for one line are all kept, while A, A
  // becomes one.
  if (!warnings_.empty() && warnings_.back().line == line && warnings_.back().reason == text) return;
  warnings_.push_back({line, std::move(text)});
}

int Footnotes::Reference(const std::string& label) {
  if (!definitions.contains(label)) return 0;
  // The insertion succeeds for the first reference in a section only, so a note named twice is
  // pending once.
  if (shown.insert(label).second) pending.push_back(label);
  // std::stoi throws on a label that does not start with a number, so the keys of definitions must
  // be numerals.
  return std::stoi(label);
}

void SeparateImage(StyledText& out) {
  // The ")" covers an image within a link, whose text can end in " (address)".
  if (out.bytes().ends_with("]") || out.bytes().ends_with(")")) out.Append(" ", Style::kText);
}

std::string FileNameOf(std::string_view url) {
  // The query and fragment go first, so that a slash within them is not taken for the path's:
  // "pics/a.png?from=x/y" gives "a.png".
  url = url.substr(0, url.find_first_of("?#"));
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  const std::size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

StyledText InlineText::Of(cmark_node* parent, Style style, int line, bool dropEmoji) {
  StyledText out;
  // The caller's setting is put back at the end, so that a heading's emoji rule does not leak into
  // the text after it.
  const bool before = dropEmoji_;
  dropEmoji_ = dropEmoji;
  Append(parent, style, line, out);
  dropEmoji_ = before;
  return out;
}

void InlineText::AppendText(std::string_view utf8, Style style, int line, StyledText& out) {
  int emoji = 0;
  std::string text = dropEmoji_ ? WithoutEmoji(utf8, &emoji) : std::string(utf8);
  // The count stays 0 when emoji are kept, and adding 0 leaves the tally and its first line as
  // they were.
  c_.emoji.Add(line, emoji);
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  out.Append(c_.transliterator.Bytes(text, line), style);
}

void InlineText::Append(cmark_node* parent, Style style, int line, StyledText& out) {
  // Tested before depth_ is raised, so the early return needs no matching decrement. With a limit
  // of 32, the 33rd nested call is the one laid out flat. Links, struck text and images count too,
  // as they come back through here.
  if (depth_ >= kMaxLayoutNesting) return AppendFlat(parent, style, line, out);
  ++depth_;
  for (cmark_node* node = cmark_node_first_child(parent); node != nullptr; node = cmark_node_next(node)) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_TEXT: AppendText(Literal(node), style, line, out); break;
      case CMARK_NODE_SOFTBREAK: out.Append(" ", style); break;
      case CMARK_NODE_LINEBREAK: out.AppendBreak(); break;
      case CMARK_NODE_CODE: AppendText(Literal(node), Style::kEmphasis3, line, out); break;
      case CMARK_NODE_HTML_INLINE: Html(Literal(node), style, line, out); break;
      case CMARK_NODE_EMPH: Append(node, Style::kEmphasis2, line, out); break;
      case CMARK_NODE_STRONG: Append(node, Style::kEmphasis1, line, out); break;
      case CMARK_NODE_LINK: Link(node, style, line, out); break;
      case CMARK_NODE_IMAGE: Image(node, line, out); break;
      case CMARK_NODE_FOOTNOTE_REFERENCE: FootnoteReference(node, style, line, out); break;
      default:
        // Strikethrough is a cmark extension whose node type is registered at run time, so it
        // cannot be a case label and is known by its name.
        if (std::string_view(cmark_node_get_type_string(node)) == "strikethrough") {
          Struck(node, line, out);
        } else {
          Append(node, style, line, out);
        }
        break;
    }
  }
  --depth_;
}

// Struck text in the second emphasis between "-", which the printed text
// keeps when it loses the emphasis.
void InlineText::Struck(cmark_node* node, int line, StyledText& out) {
  out.Append("-", Style::kEmphasis2);
  Append(node, Style::kEmphasis2, line, out);
  out.Append("-", Style::kEmphasis2);
}

// An iterator replaces the recursion, so depth costs no stack. Links and images are plain
// containers here: their words appear in the style passed in, without an address or the "[image: "
// opening.
void InlineText::AppendFlat(cmark_node* parent, Style style, int line, StyledText& out) {
  c_.WarnFlattened(line);
  const std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(parent));
  for (cmark_event_type event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE; event = cmark_iter_next(iter.get())) {
    cmark_node* node = cmark_iter_get_node(iter.get());
    // Containers come up twice, on entry and on exit; leaves come up on entry alone.
    if (event != CMARK_EVENT_ENTER) continue;
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_TEXT: AppendText(Literal(node), style, line, out); break;
      case CMARK_NODE_SOFTBREAK: out.Append(" ", style); break;
      case CMARK_NODE_LINEBREAK: out.AppendBreak(); break;
      case CMARK_NODE_CODE: AppendText(Literal(node), Style::kEmphasis3, line, out); break;
      case CMARK_NODE_HTML_INLINE: Html(Literal(node), style, line, out); break;
      case CMARK_NODE_FOOTNOTE_REFERENCE: FootnoteReference(node, style, line, out); break;
      default: break;  // a container: its text follows
    }
  }
}

void InlineText::Address(std::string_view url, const StyledText& text, Style style, int line, StyledText& out) {
  // Leaves before the address is recorded, so a later link to it with other words still shows it.
  if (url.empty() || SameAddress(text.bytes(), url)) return;
  if (url.starts_with("#")) {
    const auto heading = c_.outline.anchors.find(std::string(url.substr(1)));
    if (heading == c_.outline.anchors.end()) {
      c_.warnings.Add(line, "the link to \"" + std::string(url) + "\" leads to no heading of this document");
      return;
    }
    // The heading's name is prepared as the link text was, so that the two compare equal when they
    // say the same. Text "see below" on a heading "Setup" becomes "see below, § Setup", at every
    // such link, since urlsShown is not consulted here.
    const std::string name = c_.transliterator.Bytes(WithoutEmoji(heading->second), line);
    if (name != text.bytes()) out.Append(", " + c_.transliterator.Bytes("§ ", line) + name, style);
    return;
  }
  if (!c_.urlsShown.insert(std::string(url)).second) return;
  out.Append(" (" + c_.transliterator.Bytes(url, line) + ")", style);
}

void InlineText::Link(cmark_node* node, Style style, int line, StyledText& out) {
  // Collected apart from out, because Address has to compare the link's whole text with its
  // address.
  StyledText text;
  Append(node, style, line, text);
  // The image inside the link saw only the empty text, so the blank that parts it from an image
  // already in out has to be added here.
  if (text.bytes().starts_with(kImageOpening)) SeparateImage(out);
  // A run: address stays text: a link is to read, never to run.
  if (c_.formatVersion == 2 && !linksAsText_ && !Url(node).empty() && !Url(node).starts_with("run:")) return KeptLink(Url(node), std::move(text), style, line, out);
  out.Append(text);
  Address(Url(node), text, style, line, out);
}

// Version 2: the link's own text, and a link to its section or address;
// nothing is added after it. A link without text shows its address.
void InlineText::KeptLink(std::string_view url, StyledText text, Style style, int line, StyledText& out) {
  // A link to a heading that does not exist keeps its words but gets no target.
  if (url.starts_with("#") && !c_.outline.anchors.contains(std::string(url.substr(1)))) {
    c_.warnings.Add(line, "the link to \"" + std::string(url) + "\" leads to no heading of this document");
    out.Append(text);
    return;
  }
  if (text.empty()) text.Append(c_.transliterator.Bytes(url, line), style);
  // Taken after any separating blank was added, so the marked span covers the link's text alone.
  const std::size_t begin = out.size();
  out.Append(text);
  out.MarkLink(begin, out.size(), c_.AddLink(LinkAddress(url)));
}

std::string LinkAddress(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address;
  for (const char c : url) {
    // Unsigned, as a UTF-8 byte above 0x7F may be negative in a plain char and would then be
    // encoded as if it were a control character.
    const auto b = static_cast<unsigned char>(c);
    if (b > 0x20 && b != 0x7F && c != '}') {
      address.push_back(c);
      continue;
    }
    // A blank becomes "%20" and "}" (0x7D) becomes "%7D". A "%" passes unchanged, so an address
    // that is encoded already is not encoded twice.
    address += '%';
    address += kHex[b >> 4];
    address += kHex[b & 15];
  }
  return address;
}

void InlineText::Image(cmark_node* node, int line, StyledText& out) {
  StyledText alternative;
  Append(node, Style::kText, line, alternative);
  // The alternative text was transliterated by AppendText; only the file name still needs it.
  const std::string said = alternative.empty() ? c_.transliterator.Bytes(FileNameOf(Url(node)), line) : alternative.bytes();
  SeparateImage(out);
  out.Append(std::string(kImageOpening) + said + "]", Style::kText);
}

void InlineText::FootnoteReference(cmark_node* node, Style style, int line, StyledText& out) {
  const std::string label(Literal(node));
  const int number = c_.footnotes.Reference(label);
  // A reference that no note answers stays as it was written, label and brackets.
  out.Append(number > 0 ? "[" + std::to_string(number) + "]" : c_.transliterator.Bytes("[" + label + "]", line), style);
}

// Inline HTML is markup around text that stays; what it shows of its own
// is a line break, an image's alternative text and a link's address.
void InlineText::Html(std::string_view tag, Style style, int line, StyledText& out) {
  const std::string name = TagOf(tag);
  if (name == "br") {
    out.AppendBreak();
    return;
  }
  if (name != "img" && name != "a") {
    // An <a> and its end tag arrive as separate nodes with the text between them, so the address
    // waits in openLinks_ until the end tag. An end tag without an open link is ignored.
    if (name == "/a" && !openLinks_.empty()) {
      Address(openLinks_.back(), StyledText(), style, line, out);
      openLinks_.pop_back();
    }
    return;
  }
  const bool tame = IsTameHtml(ScanHtml(tag));
  if (!tame) WarnUntamedHtml(c_, line);
  // Untamed HTML is replaced by empty text: the tree then has no element, both attributes read as
  // empty, and an image shows as "[image: ]".
  const HtmlTree tree(tame ? tag : std::string_view());
  if (name == "img") {
    const std::string_view alt = Attribute(tree.FirstElement(), "alt");
    const std::string said = alt.empty() ? FileNameOf(Attribute(tree.FirstElement(), "src")) : std::string(alt);
    SeparateImage(out);
    out.Append(std::string(kImageOpening) + c_.transliterator.Bytes(said, line) + "]", Style::kText);
  } else {
    // Pushed even without an href, so that each end tag takes off its own entry; Address writes
    // nothing for an empty one.
    openLinks_.emplace_back(Attribute(tree.FirstElement(), "href"));
  }
}

}  // namespace selfdoc::authoring
