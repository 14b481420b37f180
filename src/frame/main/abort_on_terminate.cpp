// The C++ runtime's handler for an exception that nothing catches, in place
// of its verbose one: that one demangles the exception's type name, and its
// demangler alone is a sixth of the runtime linked into the viewer. This one
// says what the exception says, then aborts as that one does.
//
// Linked into the viewer programs only, as an object of their own, so that
// the runtime's archive member is never needed.

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

void Say(const char* text) { std::fputs(text, stderr); }

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool entered = false;
  if (!entered) {
    entered = true;
    if (const std::exception_ptr current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& error) {
        Say("terminate called after an exception: ");
        Say(error.what());
        Say("\n");
      } catch (...) {
        Say("terminate called after an exception\n");
      }
    }
  }
  std::abort();
}

}  // namespace __gnu_cxx
