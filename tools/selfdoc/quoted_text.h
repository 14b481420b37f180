#pragma once
// Text from a manuscript, a document or a file name, made safe to show in a
// message on a terminal: nothing in it can move the cursor, change the
// terminal's state or turn the line's direction.

#include "platform/message_quote.h"

namespace selfdoc::authoring {

using selfdoc::QuotedForMessage;

// The locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8. The
// program's own locale stays "C".
bool EnvironmentLocaleIsUtf8();

}  // namespace selfdoc::authoring
