#pragma once
// A node's text and address as views, empty where cmark-gfm gives none;
// the deleter of a walk over a tree.

#include <cmark-gfm.h>

#include <string_view>

namespace selfdoc::authoring {

inline std::string_view Literal(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  return literal == nullptr ? std::string_view() : std::string_view(literal);
}

struct IterDeleter {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

inline std::string_view Url(cmark_node* node) {
  const char* url = cmark_node_get_url(node);
  return url == nullptr ? std::string_view() : std::string_view(url);
}

}  // namespace selfdoc::authoring
