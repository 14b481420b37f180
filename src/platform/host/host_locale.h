#pragma once
// The locale of the user's environment, taken once the program adopts it.

namespace selfdoc {

// Adopts the environment's locale (LC_ALL, LC_CTYPE, LANG) and tells whether
// its character set is UTF-8.
bool AdoptLocaleIsUtf8();

}  // namespace selfdoc
