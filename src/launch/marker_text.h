#pragma once
// A marker's program name and arguments as the file system and the program
// take them: UTF-8 (which the Windows host turns into UTF-16). A classic
// document stores its text in code page 437, so ~/Zürich/u.sh is stored with
// ü as 81h and must be converted before it names a file; a UTF-8 document's
// text is UTF-8 already.

#include <string>
#include <string_view>

#include "document/text_encoding.h"

namespace selfdoc {

// bytes of a marker in a document of encoding, in UTF-8: ASCII as it is,
// every other byte of code page 437 as its character.
std::string MarkerTextInUtf8(std::string_view bytes, TextEncoding encoding);

}  // namespace selfdoc
