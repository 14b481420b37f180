#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/exit_chain.h"
#include "platform/host/posix_process.h"
#include "scoped_state.h"

namespace selfdoc {
namespace {

using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;

// Appends text to a marker file with plain system calls, so that a handler
// leaves its trace even when it runs from a signal handler.
void Mark(const std::string& path, const char* text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const ssize_t ignored = ::write(fd, text, std::char_traits<char>::length(text));
  (void)ignored;
  ::close(fd);
}

// What a signal-safe marking handler writes, prepared before the chain runs.
struct MarkNote {
  std::string path;
  const char* text;
};

void MarkFromNote(void* context) noexcept {
  const MarkNote& note = *static_cast<const MarkNote*>(context);
  Mark(note.path, note.text);
}

// A child with a wired chain of three handlers that mark "1", "2" and "3" as
// they run (pushed in that order); then end ends it. Gives the wait status.
// kinds says for each handler whether it is signal-safe ('s') or ordinary ('o').
int RunChild(const std::string& marker, const std::function<void(ExitChain&)>& end,
             const std::string& kinds = "sss") {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // SIGQUIT and its kind would leave a core file.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    MarkNote notes[] = {{marker, "1"}, {marker, "2"}, {marker, "3"}};
    ExitChain chain;
    {
      ExitChainWiring wiring(chain);
      for (std::size_t i = 0; i < std::size(notes); ++i) {
        if (kinds.at(i) == 's') {
          chain.PushSignalSafe(&MarkFromNote, &notes[i]);
        } else {
          chain.Push([&note = notes[i]] { Mark(note.path, note.text); });
        }
      }
      end(chain);
    }
    // The wiring ended normally: nothing may run again after this.
    Mark(marker, "|");
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(ExitChainWiring, RunsNewestFirstOnceAtTheNormalEnd) {
  TempDir dir;
  const int status = RunChild(dir / "marker", [](ExitChain&) {});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(dir / "marker"), "321|");
}

TEST(ExitChainWiring, RunsNewestFirstOnceAtExit) {
  TempDir dir;
  const int status = RunChild(dir / "marker", [](ExitChain&) { std::exit(7); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadBytes(dir / "marker"), "321");
}

TEST(ExitChainWiring, ProcessExitRunsTheChainOnceAndExitsWithTheCode) {
  TempDir dir;
  const int status = RunChild(dir / "marker", [](ExitChain& chain) {
    PosixProcess process(chain);
    process.Exit(42);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(ReadBytes(dir / "marker"), "321");
}

TEST(ExitChainWiring, AHandlerAddedWhileRunningIsNotLost) {
  TempDir dir;
  const std::string marker = dir / "marker";
  const int status = RunChild(marker, [&marker](ExitChain& chain) {
    chain.Push([&chain, &marker] {
      Mark(marker, "a");
      chain.Push([&marker] { Mark(marker, "b"); });
    });
    std::exit(3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(ReadBytes(marker), "ab321");
}

// The marker of the signal-safe restore below; a plain function pointer cannot
// carry it.
char signalMarkerPath[512] = {};

void MarkSignalRestore(int) noexcept {
  const int fd = ::open(signalMarkerPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const ssize_t ignored = ::write(fd, "R", 1);
  (void)ignored;
  ::close(fd);
}

TEST(ExitChainWiring, OnASignalTheSignalSafeRestoreComesBeforeTheChain) {
  TempDir dir;
  const std::string marker = dir / "marker";
  ASSERT_LT(marker.size(), sizeof signalMarkerPath);
  marker.copy(signalMarkerPath, marker.size());
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(RunInChild(
      [&] {
        MarkNote note{marker, "1"};
        ExitChain chain;
        ExitChainWiring wiring(chain, &MarkSignalRestore);
        chain.PushSignalSafe(&MarkFromNote, &note);
        ::kill(::getpid(), SIGTERM);
        ::_exit(99);
      },
      status));
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(ReadBytes(marker), "R1");
}

TEST(ExitChainWiring, TheSignalSafeRestoreIsNotCalledAtAnOrdinaryExit) {
  TempDir dir;
  const std::string marker = dir / "marker";
  ASSERT_LT(marker.size(), sizeof signalMarkerPath);
  marker.copy(signalMarkerPath, marker.size());
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(RunInChild(
      [&] {
        ExitChain chain;
        ExitChainWiring wiring(chain, &MarkSignalRestore);
        chain.Push([&] { Mark(marker, "1"); });
        std::exit(4);
      },
      status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(ReadBytes(marker), "1");
}

class ExitChainOnSignal : public ::testing::TestWithParam<int> {};

TEST_P(ExitChainOnSignal, RunsTheChainThenDiesByTheSignal) {
  const int signalNumber = GetParam();
  TempDir dir;
  const int status = RunChild(dir / "marker", [signalNumber](ExitChain&) {
    ::kill(::getpid(), signalNumber);
    ::_exit(99);  // not reached: the signal ends the process
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), signalNumber);
  EXPECT_EQ(ReadBytes(dir / "marker"), "321");
}

INSTANTIATE_TEST_SUITE_P(TermHupInt, ExitChainOnSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));
// Every other signal whose default action ends the process, without a crash.
INSTANTIATE_TEST_SUITE_P(OtherEndingSignals, ExitChainOnSignal,
                         ::testing::Values(SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                           SIGXFSZ, SIGPWR, SIGSYS));
// The crashes, the rarer ones and the real-time signals end the process too.
INSTANTIATE_TEST_SUITE_P(CrashAndRealTimeSignals, ExitChainOnSignal,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSTKFLT, SIGIO,
                                           SIGRTMIN, SIGRTMIN + 1, SIGRTMAX));

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SELFDOC_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SELFDOC_UNDER_ASAN 1
#endif

#ifndef SELFDOC_UNDER_ASAN
// Calls itself until the stack runs out (no depth ever reaches the end);
// the volatile bytes keep each frame.
volatile int overflowEnd = -1;
[[gnu::used]] int Overflow(int depth) {
  if (depth == overflowEnd) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return Overflow(depth + 1) + frame[0];
}
#endif

// A real crash, not a raised signal: the stack overflowed, and the handler
// still runs (on a stack of its own) and the process ends by SIGSEGV.
TEST(ExitChainWiring, AStackOverflowStillRunsTheSignalSafeHandlers) {
#ifdef SELFDOC_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer takes stack overflows itself";
#else
  TempDir dir;
  const int status = RunChild(dir / "marker", [](ExitChain&) {
    const rlimit small{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_STACK, &small);
    ::_exit(Overflow(0));
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(ReadBytes(dir / "marker"), "321");
#endif
}

// An ordinary handler (it may call stdio or allocate) never runs inside a
// signal handler; the signal-safe ones around it still do, in their order.
TEST(ExitChainWiring, OnASignalOnlyTheSignalSafeHandlersRun) {
  struct End {
    const char* name;
    std::function<void(ExitChain&)> end;
    int signal;  // 0: exits with code
    int code;
    const char* marks;
  };
  const End ends[] = {
      {"normal end", [](ExitChain&) {}, 0, 0, "321|"},
      {"exit", [](ExitChain&) { std::exit(7); }, 0, 7, "321"},
      {"SIGTERM", [](ExitChain&) { ::kill(::getpid(), SIGTERM); }, SIGTERM, 0, "31"},
      {"SIGHUP", [](ExitChain&) { ::kill(::getpid(), SIGHUP); }, SIGHUP, 0, "31"},
      {"SIGINT", [](ExitChain&) { ::kill(::getpid(), SIGINT); }, SIGINT, 0, "31"},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    TempDir dir;
    const int status = RunChild(dir / "marker", end.end, "sos");
    if (end.signal != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), end.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
      EXPECT_EQ(WEXITSTATUS(status), end.code);
    }
    EXPECT_EQ(ReadBytes(dir / "marker"), end.marks);
  }
}

TEST(ExitChain, TheSignalPathAndTheNormalEndShareOneRunOfEachHandler) {
  std::string ran;
  ExitChain chain;
  const auto note = [](void* context) noexcept { static_cast<std::string*>(context)->push_back('s'); };
  chain.PushSignalSafe(note, &ran);
  chain.Push([&ran] { ran.push_back('a'); });
  chain.PushSignalSafe(note, &ran);
  chain.Push([&ran] { ran.push_back('b'); });
  chain.RunSignalSafe();
  EXPECT_EQ(ran, "ss") << "only the signal-safe handlers";
  chain.RunSignalSafe();
  EXPECT_EQ(ran, "ss") << "each once";
  chain.RunAll();
  EXPECT_EQ(ran, "ssba") << "the ordinary ones, newest first, and no signal-safe one again";
  EXPECT_TRUE(chain.empty());
}

TEST(ExitChain, RunsBothKindsNewestFirst) {
  std::string ran;
  ExitChain chain;
  chain.Push([&ran] { ran.push_back('1'); });
  chain.PushSignalSafe([](void* context) noexcept { static_cast<std::string*>(context)->push_back('2'); }, &ran);
  chain.Push([&ran] { ran.push_back('3'); });
  chain.RunAll();
  EXPECT_EQ(ran, "321");
}

// The chain runs with the signals held, whether exit() or Process::Exit runs
// it; a signal that arrives in the meantime is taken afterwards (after
// Process::Exit while the chain is still wired) and must not run any handler a
// second time.
TEST(ExitChainWiring, ASignalDuringTheChainDoesNotRunItTwice) {
  const std::function<void(ExitChain&)> ends[] = {
      [](ExitChain&) { std::exit(5); },
      [](ExitChain& chain) {
        PosixProcess process(chain);
        process.Exit(5);
      },
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(&end == &ends[0] ? "exit()" : "Process::Exit");
    TempDir dir;
    const std::string marker = dir / "marker";
    const int status = RunChild(marker, [&marker, &end](ExitChain& chain) {
      chain.Push([&marker] {
        Mark(marker, "t");
        ::kill(::getpid(), SIGTERM);  // held back until the chain has run
      });
      end(chain);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(ReadBytes(marker), "t321");
  }
}

TEST(ExitChainWiring, ASignalIgnoredBeforeStaysIgnored) {
  TempDir dir;
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(RunInChild(
      [&] {
        std::signal(SIGHUP, SIG_IGN);
        MarkNote note{dir / "marker", "x"};
        ExitChain chain;
        ExitChainWiring wiring(chain);
        chain.PushSignalSafe(&MarkFromNote, &note);
        ::kill(::getpid(), SIGHUP);
        ::_exit(6);
      },
      status));
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 6);
  EXPECT_EQ(ReadBytes(dir / "marker"), "");
}

TEST(ExitChainWiring, OnlyOneChainAtATimeAndTheSignalsAreGivenBack) {
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
  int ran = 0;
  {
    ExitChain first;
    ExitChain second;
    first.Push([&ran] { ++ran; });
    ExitChainWiring wiring(first);
    EXPECT_THROW(ExitChainWiring again(second), std::logic_error);
  }
  EXPECT_EQ(ran, 1);
  struct sigaction after {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  // A new wiring may start once the old one is gone.
  ExitChain third;
  EXPECT_NO_THROW(ExitChainWiring later(third));
}

}  // namespace
}  // namespace selfdoc
