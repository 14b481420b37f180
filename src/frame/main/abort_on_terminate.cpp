// How the viewer ends on a fault of its own, in place of the runtimes'
// handlers, which bring in far more than they do:
// - the C++ runtime's handler for an exception that nothing catches: the
//   verbose one demangles the exception's type name, and its demangler alone
//   is a sixth of the runtime linked into the viewer. This one says what the
//   exception says, then aborts as that one does;
// - the C library's failed assert(), whose message is translated through
//   gettext and its character set conversion (a static program's start calls
//   it, so it is always linked). This one writes the same words untranslated.
//
// Linked into the viewer programs only, as an object of their own, so that
// the runtimes' archive members are never needed.

#include <assert.h>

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

#ifdef __GLIBC__
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line,
                              const char* function) noexcept {
  std::fprintf(stderr, "%s:%u: %s: Assertion `%s' failed.\n", file, line, function, assertion);
  std::abort();
}
#endif
