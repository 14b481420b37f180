#pragma once
// Unicode's simple case folding (one code point for one, CaseFolding.txt's
// entries of status C and S), for searches that ignore case: A and a, Σ, σ
// and ς, ẞ and ß fold alike; İ, whose folding is two code points, stays
// itself, as the simple folding says.

#include <string>
#include <string_view>

namespace selfdoc {

char32_t SimpleCaseFold(char32_t c);

// text with every code point folded; bad bytes as U+FFFD. ASCII text is
// folded without a table.
std::string FoldCase(std::string_view text);
// The same, appended to out.
void AppendFolded(std::string& out, std::string_view text);

}  // namespace selfdoc
