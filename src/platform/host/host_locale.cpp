/*
 * Decides from the names in three environment variables whether the locale uses UTF-8.
 */
#include "platform/host/host_locale.h"

#include <cstdlib>
#include <string_view>

#include "platform/ascii_case.h"

namespace selfdoc {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// "UTF-8" or "UTF8" anywhere in name, in either case.
bool MentionsUtf8(std::string_view name) {
  // The bound leaves room for the four characters of "utf8"; the dashed form checks for its fifth
  // itself.
  for (std::size_t at = 0; at + 4 <= name.size(); ++at) {
    if (AsciiLower(name[at]) != 'u' || AsciiLower(name[at + 1]) != 't' || AsciiLower(name[at + 2]) != 'f') continue;
    if (name[at + 3] == '8') return true;
    if (name[at + 3] == '-' && at + 4 < name.size() && name[at + 4] == '8') return true;
  }
  return false;
}

}  // namespace

bool LocaleNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  // An empty variable counts as unset, so an empty LC_ALL passes the choice to LC_CTYPE.
  const char* name = IsSet(lcAll) ? lcAll : IsSet(lcCtype) ? lcCtype : lang;
  return IsSet(name) && MentionsUtf8(name);
}

bool AdoptLocaleIsUtf8() {
  return LocaleNamesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace selfdoc
