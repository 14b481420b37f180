#include "platform/host/terminfo.h"

#include <curses.h>  // use_env
#include <term.h>

#include "platform/host/key_table.h"
#include "platform/host/terminal_capabilities.h"

namespace selfdoc::terminfo {
namespace {

bool Absent(const char* text) { return text == nullptr || text == reinterpret_cast<const char*>(-1); }

// The terminfo functions take non-const names in older headers.
char* Name(const char* name) { return const_cast<char*>(name); }

void AddString(TerminalDescription& description, const char* name) {
  const char* text = tigetstr(Name(name));
  if (!Absent(text)) description.strings.emplace(name, WithoutPadding(text));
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
  for (const char* name : UsedStrings()) AddString(description, name);
  for (const KeyTableEntry& key : KeyTable()) AddString(description, key.capability);
  for (const char* name : UsedNumbers()) {
    const int value = tigetnum(Name(name));
    if (value >= 0) description.numbers.emplace(name, value);
  }
  for (const char* name : UsedFlags()) {
    if (tigetflag(Name(name)) > 0) description.flags.emplace(name);
  }
  del_curterm(cur_term);
  return description;
}

std::string Expand(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return Absent(text) ? std::string() : WithoutPadding(text);
}

}  // namespace selfdoc::terminfo
