// The viewer compiles its patterns without PCRE2's just-in-time compiler
// (pcre2_jit_compile is never called), yet pcre2_compile and pcre2_match name
// three of its functions for the code they would run on a compiled pattern,
// which brings the whole compiler (a quarter of a megabyte) into the static
// program. These stand in for them, in the one state that can be: no
// pattern has machine code. Were the program to call pcre2_jit_compile,
// its link would fail on these names defined twice.
//
// Linked into the viewer only, ahead of the library.

#include <cstddef>

extern "C" {

// pcre2_code_free's: frees a pattern's machine code, of which there is none.
void _pcre2_jit_free_8(void* /*executableJit*/, void* /*memoryControl*/) {}

// pcre2_match's check that the machine code fits the pattern: there is none.
int _pcre2_jit_check_exec_8(const void* /*code*/) { return 0; }

// pcre2_match's run of the machine code, never reached without any;
// PCRE2_ERROR_JIT_BADOPTION should it be.
int pcre2_jit_match_8(const void* /*code*/, const void* /*subject*/, std::size_t /*length*/,
                      std::size_t /*startOffset*/, unsigned /*options*/, void* /*matchData*/,
                      void* /*matchContext*/) {
  return -45;
}

}  // extern "C"
