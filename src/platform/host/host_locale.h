#pragma once
// Whether the user's environment asks for UTF-8.

namespace selfdoc {

// Whether the environment's locale is a UTF-8 one, by its name: the first of
// LC_ALL, LC_CTYPE and LANG that is set decides, UTF-8 when it names that
// codeset ("en_US.UTF-8", "de_DE.utf8", "C.UTF-8"), as tmux decides. The C
// library's locale stays "C": the program's messages are its own, and
// loading the locale's files would cost a static program its start-up (a
// dozen files opened under two names each) and most of its size (the
// character set converters and their loader), for one bit.
bool AdoptLocaleIsUtf8();

// That rule on the three variables' values (null when not set).
bool LocaleNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace selfdoc
