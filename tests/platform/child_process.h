#pragma once
// A test's body run in a forked child, for what must end a process: a
// signal, exit() and the handlers that run on the way out.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace selfdoc::testing {

// Runs body in a child process and waits for it; status is how the child
// ended. body is to end the child itself; should it return, the child exits
// with 99.
inline void RunInChild(const std::function<void()>& body, int& status) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    body();
    ::_exit(99);
  }
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

}  // namespace selfdoc::testing
