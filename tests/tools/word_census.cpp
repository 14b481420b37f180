/*
 * Counts the words of Markdown, plain text and manuscripts so that two counts can be compared.
 * Markdown loses its front matter, becomes HTML through cmark-gfm and is read back by Gumbo, whose
 * text nodes are gathered into one string; a manuscript is stripped of commands and brace markup
 * line by line. Each path ends in the same Count, so one spelling rule holds on both sides of
 * WordsLost, which adds up what the second side lacks.
 */
#include "tools/word_census.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <gumbo.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace selfdoc::testing {

namespace {

// The transliterator is built on the first call and kept for later ones. If ICU cannot build it,
// the text comes back as it was, accents included.
std::string ToAscii(std::string_view utf8) {
  static std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    return U_FAILURE(status) ? nullptr : std::move(t);
  }();
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  if (transliterator) transliterator->transliterate(text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

void Count(std::string_view utf8, WordCounts& words) {
  const std::string ascii = ToAscii(utf8);
  std::string word;
  // A word is counted only when a separator follows it; the blank added here closes one that ends
  // the text. Case is kept: The and the are two words.
  for (const char c : ascii + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word.push_back(c);
    } else if (!word.empty()) {
      ++words[word];
      word.clear();
    }
  }
}

void CollectText(const GumboNode* node, std::string& out) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
    out += node->v.text.text;
    // The blank keeps neighbours apart: one and two in adjacent table cells would otherwise count
    // as onetwo.
    out += ' ';
    return;
  }
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return;
  if (node->type == GUMBO_NODE_ELEMENT) {
    const GumboTag tag = node->v.element.tag;
    if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE) return;
  }
  const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned k = 0; k < children.length; ++k) CollectText(static_cast<const GumboNode*>(children.data[k]), out);
}

std::string Html(std::string_view markdown) {
  // Extensions must be registered before they are looked up, and attached before the text is fed.
  // Without the unsafe option the renderer leaves raw HTML out, and its words would be missing.
  cmark_gfm_core_extensions_ensure_registered();
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_UNSAFE | CMARK_OPT_FOOTNOTES);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) cmark_parser_attach_syntax_extension(parser, extension);
  }
  cmark_parser_feed(parser, markdown.data(), markdown.size());
  cmark_node* document = cmark_parser_finish(parser);
  char* html = cmark_render_html(document, CMARK_OPT_UNSAFE | CMARK_OPT_FOOTNOTES, cmark_parser_get_syntax_extensions(parser));
  std::string out(html);
  std::free(html);
  cmark_node_free(document);
  cmark_parser_free(parser);
  return out;
}

// The front matter is no text of the page; forges show it, if at all, as a table of settings.
std::string_view WithoutFrontMatter(std::string_view markdown) {
  if (!markdown.starts_with("---\n")) return markdown;
  // The search starts at the newline that ends the opening fence, so two fences in a row, an empty
  // block, are closed too. Without a closing fence the whole text stays.
  const std::size_t end = markdown.find("\n---\n", 3);
  return end == std::string_view::npos ? markdown : markdown.substr(end + 5);
}

}  // namespace

WordCounts RenderedWords(std::string_view markdown) {
  const std::string html = Html(WithoutFrontMatter(markdown));
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.c_str(), html.size());
  std::string text;
  CollectText(output->document, text);
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  WordCounts words;
  Count(text, words);
  return words;
}

WordCounts TextWords(std::string_view utf8) {
  WordCounts words;
  Count(utf8, words);
  return words;
}

ManuscriptCensus CensusOfManuscript(std::string_view manuscript) {
  ManuscriptCensus census;
  std::istringstream in{std::string(manuscript)};
  std::string line;
  bool body = false;
  int margin = 0;
  std::string text;
  while (std::getline(in, line)) {
    if (!body) {
      if (line.starts_with("@left-margin ")) margin = std::atoi(line.c_str() + 13);
      body = line == "@body";
      continue;
    }
    if (line.starts_with("@") && !line.starts_with("@@")) continue;
    // A doubled @ stands for one: @@home is the text line @home, while @home is a command.
    if (line.starts_with("@@")) line.erase(0, 1);
    std::string plain;
    // Markup in braces is dropped and a doubled brace gives one: a{b}c{{d becomes ac{d. An
    // unclosed brace drops the rest of the line.
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (line[k] == '{' && k + 1 < line.size() && line[k + 1] == '{') {
        plain += '{';
        ++k;
      } else if (line[k] == '{') {
        const std::size_t close = line.find('}', k);
        if (close == std::string::npos) break;
        k = close;
      } else {
        plain += line[k];
      }
    }
    int columns = margin;
    // UTF-8 continuation bytes take no column: João is five bytes but four columns.
    for (const char c : plain) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (columns > 80) ++census.linesWiderThanScreen;
    text += plain;
    text += '\n';
  }
  Count(text, census.words);
  return census;
}

int WordsLost(const WordCounts& seen, const WordCounts& kept) {
  int lost = 0;
  for (const auto& [word, count] : seen) {
    // With a three times and b once in seen, and a once in kept, the loss is 2 + 1 = 3. Extra
    // words in kept offset nothing.
    const auto found = kept.find(word);
    const int have = found == kept.end() ? 0 : found->second;
    if (have < count) lost += count - have;
  }
  return lost;
}

}  // namespace selfdoc::testing
