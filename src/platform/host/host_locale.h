#pragma once
// The locale of the user's environment, taken once the program adopts it.

namespace selfdoc {

// Adopts the environment's locale (LC_ALL, LC_CTYPE, LANG) and tells whether
// its character set is UTF-8. Where the machine lacks the locale named (a
// container without locale files, a static program), the name itself says
// it: the first of LC_ALL, LC_CTYPE and LANG that is set decides, UTF-8 when
// it names that codeset ("en_US.UTF-8", "de_DE.utf8"), as tmux decides.
bool AdoptLocaleIsUtf8();

// That rule on the three variables' values (null when not set).
bool LocaleNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace selfdoc
