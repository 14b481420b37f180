#include "selfdoc/markdown/budgeted_parse.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace selfdoc::authoring {

// The allocations cmark-gfm made for one tree, linked so that all can be
// given back at once when the parse is abandoned part way.
class MemoryBudget {
 public:
  struct alignas(16) Block {
    Block* previous;
    Block* next;
    MemoryBudget* budget;  // none for what was allocated outside a parse
    std::size_t size;      // with this header
  };

  explicit MemoryBudget(std::size_t limit) : limit_(limit) { ring_.previous = ring_.next = &ring_; }
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;
  ~MemoryBudget() { FreeAll(); }

  // Where an allocation past the limit goes, while a parse runs.
  std::jmp_buf* escape = nullptr;

  // Leaves the parse if bytes more would pass the limit.
  void Take(std::size_t bytes) {
    if (escape != nullptr && bytes > limit_ - std::min(limit_, used_)) std::longjmp(*escape, 1);
  }
  void Link(Block* block) {
    block->budget = this;
    block->previous = ring_.previous;
    block->next = &ring_;
    ring_.previous->next = block;
    ring_.previous = block;
    used_ += block->size;
  }
  void Unlink(Block* block) {
    block->previous->next = block->next;
    block->next->previous = block->previous;
    used_ -= block->size;
  }
  void FreeAll() {
    while (ring_.next != &ring_) {
      Block* block = ring_.next;
      Unlink(block);
      std::free(block);
    }
  }

 private:
  Block ring_{};
  std::size_t limit_;
  std::size_t used_ = 0;
};

namespace {

using Block = MemoryBudget::Block;

// The budget of the parse running on this thread.
thread_local MemoryBudget* tParsing = nullptr;

[[noreturn]] void OutOfMemory(MemoryBudget* budget) {
  if (budget != nullptr && budget->escape != nullptr) std::longjmp(*budget->escape, 1);
  std::abort();  // as cmark-gfm's own allocator does
}

void* Allocate(std::size_t count, std::size_t size) {
  if (size != 0 && count > (SIZE_MAX - sizeof(Block)) / size) OutOfMemory(tParsing);
  const std::size_t total = sizeof(Block) + count * size;
  if (tParsing != nullptr) tParsing->Take(total);
  auto* block = static_cast<Block*>(std::calloc(1, total));
  if (block == nullptr) OutOfMemory(tParsing);
  block->size = total;
  if (tParsing != nullptr) tParsing->Link(block);
  return block + 1;
}

void* Reallocate(void* pointer, std::size_t size) {
  if (pointer == nullptr) return Allocate(1, size);
  if (size > SIZE_MAX - sizeof(Block)) OutOfMemory(tParsing);
  Block* block = static_cast<Block*>(pointer) - 1;
  MemoryBudget* const budget = block->budget;
  const std::size_t total = sizeof(Block) + size;
  if (budget == nullptr) {
    auto* moved = static_cast<Block*>(std::realloc(block, total));
    if (moved == nullptr) OutOfMemory(nullptr);
    moved->size = total;
    return moved + 1;
  }
  if (total > block->size) budget->Take(total - block->size);  // the block still in the ring if this escapes
  budget->Unlink(block);
  auto* moved = static_cast<Block*>(std::realloc(block, total));
  if (moved == nullptr) {
    budget->Link(block);
    OutOfMemory(budget);
  }
  moved->size = total;
  budget->Link(moved);
  return moved + 1;
}

void Free(void* pointer) {
  if (pointer == nullptr) return;
  Block* block = static_cast<Block*>(pointer) - 1;
  if (block->budget != nullptr) block->budget->Unlink(block);
  std::free(block);
}

cmark_mem kBudgetedMemory = {Allocate, Reallocate, Free};

// The parse, from which an allocation past the budget jumps back: only C
// frames and this function's plain values lie between.
cmark_node* ParseArmed(MemoryBudget& budget, const char* text, std::size_t size) {
  std::jmp_buf escape;
  if (setjmp(escape) != 0) {
    budget.escape = nullptr;
    tParsing = nullptr;
    return nullptr;
  }
  budget.escape = &escape;
  tParsing = &budget;
  cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_FOOTNOTES, &kBudgetedMemory);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
      cmark_parser_attach_syntax_extension(parser, extension);
    }
  }
  cmark_parser_feed(parser, text, size);
  cmark_node* root = cmark_parser_finish(parser);
  cmark_parser_free(parser);
  budget.escape = nullptr;
  tParsing = nullptr;
  return root;
}

}  // namespace

MarkdownTree::MarkdownTree(std::unique_ptr<MemoryBudget> budget, cmark_node* root) : budget_(std::move(budget)), root_(root) {}

MarkdownTree::MarkdownTree(MarkdownTree&& other) noexcept : budget_(std::move(other.budget_)), root_(other.root_) {
  other.root_ = nullptr;
}

MarkdownTree::~MarkdownTree() {
  if (root_ != nullptr) cmark_node_free(root_);
}

std::unique_ptr<MarkdownTree> ParseWithin(std::string_view text, std::size_t memoryLimit) {
  cmark_gfm_core_extensions_ensure_registered();
  auto budget = std::make_unique<MemoryBudget>(memoryLimit);
  cmark_node* root = ParseArmed(*budget, text.data(), text.size());
  if (root == nullptr) {
    budget->FreeAll();
    return nullptr;
  }
  return std::make_unique<MarkdownTree>(std::move(budget), root);
}

}  // namespace selfdoc::authoring
