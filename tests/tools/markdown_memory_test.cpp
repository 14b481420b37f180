// The bound on the memory cmark-gfm may ask for as it reads a Markdown text:
// past it the parse is left, every byte given back, and the text refused
// with a message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repeated_text.h"
#include "selfdoc/markdown/budgeted_parse.h"
#include "selfdoc/markdown/markdown_reader.h"

namespace selfdoc::authoring {
namespace {

using testing::Repeated;

TEST(MarkdownParseMemory, ATreePastTheBoundIsAbandonedAndGivenBack) {
  const std::string text = Repeated("- *item* [link](x) `code`\n", 2000);
  const std::unique_ptr<MarkdownTree> whole = ParseWithin(text, kMarkdownParseMemory);
  ASSERT_TRUE(whole);
  ASSERT_NE(whole->Root(), nullptr);
  // Far less than the tree needs: the parse is left at once, at any point of
  // it, and what it had taken is freed (the address sanitizer tells a leak).
  for (const std::size_t limit : {std::size_t{0}, std::size_t{4096}, std::size_t{64} << 10, std::size_t{512} << 10}) {
    SCOPED_TRACE(limit);
    EXPECT_FALSE(ParseWithin(text, limit));
  }
  EXPECT_TRUE(ParseWithin(text, kMarkdownParseMemory));
}

TEST(MarkdownParseMemory, ATextOfANodeForEveryFewCharactersIsRefusedWithAMessage) {
  const std::vector<std::string> texts = {
      Repeated("*a ", 700'000) + Repeated(" c*", 1000) + "\n",
      Repeated("- a\n", 600'000),
      Repeated("a\n\n", 800'000),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 12));
    const MarkdownResult read = ReadMarkdown(text, "many.md");
    EXPECT_FALSE(read.manuscript);
    EXPECT_NE(read.error.reason.find("asks for more than 160 MB to read"), std::string::npos) << read.error.reason;
  }
}

}  // namespace
}  // namespace selfdoc::authoring
