#pragma once
// cmark-gfm's tree of a Markdown text, built within a bound on its memory.
// cmark-gfm spends a node of some two hundred bytes on as little as a
// character of the text ("- a" lines, "*a *a …", ">>>…"), so that a text at
// the input limit can ask it for gigabytes; what a document of the most lines
// it may have needs is a small part of the bound.

#include <cstddef>
#include <memory>
#include <string_view>

struct cmark_node;

namespace selfdoc::authoring {

inline constexpr std::size_t kMarkdownParseMemory = 160u << 20;
// The bound for a text of size bytes: a real text's tree takes a few times
// its size, so a long document of prose is read while a text that asks for a
// node every few characters is still refused.
constexpr std::size_t MarkdownParseMemoryFor(std::size_t size) {
  return size < kMarkdownParseMemory / 16 ? kMarkdownParseMemory : 16 * size;
}

class MemoryBudget;

// The tree, which owns its nodes and the memory they were allocated in.
class MarkdownTree {
 public:
  MarkdownTree(std::unique_ptr<MemoryBudget> budget, cmark_node* root);
  MarkdownTree(MarkdownTree&&) noexcept;
  MarkdownTree& operator=(MarkdownTree&&) = delete;
  ~MarkdownTree();

  cmark_node* Root() const { return root_; }

 private:
  std::unique_ptr<MemoryBudget> budget_;
  cmark_node* root_;
};

// The tree of text, with footnotes, tables, strikethrough, autolinks and task
// lists; none if cmark-gfm asked for more than memoryLimit bytes, which are
// all given back.
std::unique_ptr<MarkdownTree> ParseWithin(std::string_view text, std::size_t memoryLimit);

}  // namespace selfdoc::authoring
