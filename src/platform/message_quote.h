#pragma once
// Text from a document, a manuscript or a file name, made safe to show in a
// message on a terminal: nothing in it can move the cursor, change the
// terminal's state or turn the line's direction.

#include <string>
#include <string_view>

namespace selfdoc {

// text (meant as UTF-8) with every control character as ^X (^[ for ESC, ^?
// for DEL), every C1 control, format character (the bidirectional controls,
// zero-width characters, the byte-order mark) and line or paragraph
// separator as U+XXXX, and each byte that is not UTF-8 as \xNN. Where the
// locale is not UTF-8 (utf8 false), every character past ASCII is shown as
// U+XXXX too, so that only printable ASCII is written.
std::string QuotedForMessage(std::string_view text, bool utf8);

}  // namespace selfdoc
