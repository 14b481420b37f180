#include "platform/host/terminfo.h"

#include <curses.h>  // use_env
#include <term.h>

#include "platform/host/capability_padding.h"

namespace selfdoc::terminfo {
namespace {

bool Absent(const char* text) { return text == nullptr || text == reinterpret_cast<const char*>(-1); }

// The terminfo functions take non-const names in older headers.
char* Name(const char* name) { return const_cast<char*>(name); }

// The entry's value of one capability of the table, if it has one.
void Add(TerminalDescription& description, const CapabilityInfo& info) {
  const std::string name(info.name);
  switch (info.kind) {
    case CapabilityKind::kString:
      if (const char* text = tigetstr(Name(name.c_str())); !Absent(text)) {
        description.strings.emplace(info.capability, WithoutPadding(text));
      }
      break;
    case CapabilityKind::kNumber:
      if (const int value = tigetnum(Name(name.c_str())); value >= 0) description.numbers.emplace(info.capability, value);
      break;
    case CapabilityKind::kFlag:
      if (tigetflag(Name(name.c_str())) > 0) description.flags.emplace(info.capability);
      break;
  }
}

}  // namespace

std::optional<TerminalDescription> Read(const char* type, int fd) {
  // The entry's own size, not one the library makes of LINES, COLUMNS or the
  // window: the session measures the terminal itself.
  use_env(FALSE);
  int error = 0;
  if (setupterm(type, fd, &error) != 0) return std::nullopt;
  TerminalDescription description;
  description.type = type;
  for (const CapabilityInfo& info : Capabilities()) Add(description, info);
  del_curterm(cur_term);
  return description;
}

std::string Expand(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return Absent(text) ? std::string() : WithoutPadding(text);
}

}  // namespace selfdoc::terminfo
