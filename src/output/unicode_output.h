#pragma once
// A UTF-8 document's text where UTF-8 cannot go: plain output outside a
// UTF-8 locale is printable ASCII, and a printer's character set is code page
// 437. A character missing there is taken apart (Unicode's compatibility
// decomposition, the accents left out: é as e, ﬁ as fi, ™ as TM), and one
// that is still not there is written as "?", once for each character (a
// letter with its marks, an emoji sequence) however many cells it takes.

#include <string>
#include <string_view>

namespace selfdoc {

// text (UTF-8 without control bytes) in printable ASCII.
std::string AsciiTransliteration(std::string_view text);

// text (UTF-8) in code page 437: each character as its byte (a letter and its
// marks as the composed letter's), else in ASCII as above. The control bytes
// stay as they are: the printer's codes are made of them.
std::string Cp437ForPrinter(std::string_view text);

}  // namespace selfdoc
