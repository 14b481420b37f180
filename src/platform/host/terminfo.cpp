#include "platform/host/terminfo.h"

#include <term.h>

#include <string_view>

namespace selfdoc::terminfo {
namespace {

// Where Pad's tputs puts the bytes; tputs takes a plain function.
std::string* padded = nullptr;

int Collect(int c) {
  padded->push_back(static_cast<char>(c));
  return c;
}

// The bytes to send for a capability: the terminal's padding marks ("$<5>")
// are not text. tputs works them out (no delay at the speeds of a terminal
// window, where the entry asks none).
std::string Pad(const char* text) {
  std::string out;
  if (std::string_view(text).find("$<") == std::string_view::npos) return text;
  padded = &out;
  tputs(text, 1, Collect);
  padded = nullptr;
  return out;
}

bool Absent(const char* text) { return text == nullptr || text == reinterpret_cast<const char*>(-1); }

}  // namespace

bool Load(const char* type, int fd) {
  // What was taken from an entry loaded before is held in copies: it goes.
  TERMINAL* previous = cur_term;
  int error = 0;
  if (setupterm(type, fd, &error) != 0) return false;
  if (previous != nullptr && previous != cur_term) del_curterm(previous);
  return true;
}

std::string String(const char* name) {
  // tigetstr takes a non-const name in older headers.
  const char* text = tigetstr(const_cast<char*>(name));
  return Absent(text) ? std::string() : Pad(text);
}

int Number(const char* name) {
  const int value = tigetnum(const_cast<char*>(name));
  return value < 0 ? -1 : value;
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string Expand(const std::string& capability, int a, int b) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b);
  return Absent(text) ? std::string() : Pad(text);
}

}  // namespace selfdoc::terminfo
