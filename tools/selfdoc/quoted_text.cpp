/*
 * Tells whether the environment's locale uses UTF-8 by switching LC_CTYPE to it briefly and then
 * back.
 */
#include "selfdoc/quoted_text.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

namespace selfdoc::authoring {

bool EnvironmentLocaleIsUtf8() {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string returned here.
  const std::string kept = before != nullptr ? before : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

}  // namespace selfdoc::authoring
