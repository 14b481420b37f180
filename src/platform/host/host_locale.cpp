#include "platform/host/host_locale.h"

#include <langinfo.h>

#include <clocale>
#include <string_view>

namespace selfdoc {

bool AdoptLocaleIsUtf8() {
  std::setlocale(LC_ALL, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

}  // namespace selfdoc
