/*
 * These tests check that moving bytes through a descriptor survives short counts and signals, and
 * that a program started later inherits only the standard descriptors. The retry rules are first
 * checked on scripted answers, without a kernel call, and then on real pipes. There a second
 * thread blocks in ReadAll or WriteAll while the main thread sends it SIGUSR1, choosing its moment
 * by the thread's state in /proc. The signal handler has to be in place before the thread starts
 * and stay until it is joined, because SIGUSR1 would otherwise end the process.
 */
#include "platform/descriptor_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace selfdoc {
namespace {

// A scripted call: bytes moved, or -errno.
struct Step {
  // One answer for each expected call. The lookup uses at(), so a call beyond the script throws
  // and fails the test.
  std::vector<long> answers;
  std::vector<std::size_t> offsets;  // the done each call was given
  long operator()(std::size_t done) {
    // Recorded before the answer is looked up, so the new size less one is the index of this
    // call's answer.
    offsets.push_back(done);
    const long answer = answers.at(offsets.size() - 1);
    if (answer >= 0) return answer;
    errno = static_cast<int>(-answer);
    return -1;
  }
};

TEST(MoveAll, EveryWayACallCanEndHasOneResult) {
  struct Case {
    const char* what;
    bool endAtZero;
    std::size_t count;
    std::vector<long> answers;
    std::size_t done;
    int error;
    std::vector<std::size_t> offsets;
  };
  // In the second case the first call is interrupted at 0, the next moves 3, two more are
  // interrupted at 3 and the last moves 7. That gives the offsets 0, 0, 3, 3, 3 and a total of 10.
  const Case cases[] = {
      {"one call moves all", false, 10, {10}, 10, 0, {0}},
      {"short counts and signals are retried", false, 10, {-EINTR, 3, -EINTR, -EINTR, 7}, 10, 0, {0, 0, 3, 3, 3}},
      {"a write that takes nothing is a failure", false, 10, {4, 0}, 4, EIO, {0, 4}},
      {"a reader gone", false, 10, {4, -EPIPE}, 4, EPIPE, {0, 4}},
      {"a full disk", false, 10, {-ENOSPC}, 0, ENOSPC, {0}},
      {"a read that reaches the end", true, 10, {4, 0}, 4, 0, {0, 4}},
      {"a read of an empty file", true, 10, {0}, 0, 0, {0}},
      {"a read that would block", true, 10, {2, -EINTR, -EAGAIN}, 2, EAGAIN, {0, 2, 2}},
      {"nothing to move calls nothing", false, 0, {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Step step{c.answers, {}};
    // The lambda refers to step, so the offsets are recorded in this object and can be compared
    // afterwards.
    const Transferred result = MoveAll(c.count, c.endAtZero, [&](std::size_t done) { return step(done); });
    EXPECT_EQ(result.done, c.done) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
    // ok() speaks of the error alone: a read that ends after 4 of 10 bytes is still ok.
    EXPECT_EQ(result.ok(), c.error == 0) << c.what;
    EXPECT_EQ(step.offsets, c.offsets) << c.what;
  }
}

// Owns both ends of a pipe, fds[0] for reading and fds[1] for writing. An end set to -1 is already
// closed, and the destructor leaves it alone; closing it twice could hit a descriptor that has
// since been given the same number.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (const int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void Close(int end) {
    close(fds[end]);
    fds[end] = -1;
  }
};

TEST(WriteAll, AReaderGoneIsEpipeAndNothingWritten) {
  // SIGPIPE held back and taken away again, as a caller that handles EPIPE does.
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
  Pipe channel;
  channel.Close(0);
  const Transferred result = WriteAll(channel.fds[1], "text", 4);
  const timespec now{0, 0};
  // The zero timeout only collects a signal that is already pending. This has to come before the
  // old mask returns, or the pending SIGPIPE would be delivered then and by default end the test
  // program.
  EXPECT_EQ(sigtimedwait(&pipeOnly, nullptr, &now), SIGPIPE);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(result.error, EPIPE);
  EXPECT_EQ(result.done, 0u);
}

TEST(ReadAll, AFileShorterThanAskedEndsWithoutAnError) {
  Pipe channel;
  ASSERT_TRUE(WriteAll(channel.fds[1], "abcdef", 6).ok());
  // With the last write end closed, the read meets the end of the data after 6 bytes. Otherwise it
  // would wait for the other 10 of the 16 asked for.
  channel.Close(1);
  char bytes[16] = {};
  const Transferred result = ReadAll(channel.fds[0], bytes, sizeof bytes);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(std::string(bytes, result.done), "abcdef");
  EXPECT_EQ(ReadAll(-1, bytes, 1).error, EBADF);
  EXPECT_EQ(WriteAll(-1, bytes, 1).error, EBADF);
}

// Atomic because the handler runs on the reader or writer thread while the main thread polls the
// count.
std::atomic<int> signalsTaken{0};
void CountSignal(int) { signalsTaken.fetch_add(1); }

// A handler without SA_RESTART, so that a blocked call is cut short.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &before_);
    signalsTaken = 0;
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &before_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction before_ {};
};

// The thread sleeps in the kernel (in its read or write: it does nothing else).
bool Sleeping(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The line reads "id (name) state ...", and the name may itself hold a parenthesis, so the last
  // one is searched for. The state letter stands two places after it. If the thread is gone the
  // line is empty and the answer is false.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'S';
}

TEST(ReadAll, ASignalWhileItWaitsIsRetried) {
  const InterruptingSignal interrupting;
  Pipe channel;
  std::atomic<pid_t> readerId{0};
  std::atomic<bool> finished{false};
  Transferred result;
  char bytes[4] = {};
  std::thread reader([&] {
    // The kernel's thread id, which names the directory under /proc; the pthread handle would not
    // do.
    readerId = static_cast<pid_t>(syscall(SYS_gettid));
    result = ReadAll(channel.fds[0], bytes, sizeof bytes);
    finished = true;
  });
  while (readerId.load() == 0) std::this_thread::yield();
  // Each signal is sent while the reader waits in the kernel; a reader that
  // gives up on one ends the test's waiting too.
  const auto interrupt = [&] {
    while (!finished && !Sleeping(readerId.load())) std::this_thread::yield();
    // Taken before the signal is sent, so the wait below cannot miss the handler's run. Waiting
    // for each one also keeps signals from merging, since a second SIGUSR1 is not queued while one
    // is pending.
    const int before = signalsTaken.load();
    if (!finished) pthread_kill(reader.native_handle(), SIGUSR1);
    while (!finished && signalsTaken.load() == before) std::this_thread::yield();
  };
  for (int sent = 0; sent < 3; ++sent) interrupt();
  WriteAll(channel.fds[1], "ab", 2);
  interrupt();  // between the two halves
  WriteAll(channel.fds[1], "cd", 2);
  // result and bytes are plain variables that the reader writes; they may be read only after this
  // join.
  reader.join();
  EXPECT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(std::string(bytes, result.done), "abcd");
  EXPECT_GE(signalsTaken.load(), 3);
}

TEST(WriteAll, SignalsAndShortWritesIntoASmallPipeLoseNothing) {
  const InterruptingSignal interrupting;
  Pipe channel;
  // The text is 64 times this size, so the writer has to block on a full pipe again and again.
  fcntl(channel.fds[1], F_SETPIPE_SZ, 4096);
  std::string text(256 * 1024, '\0');
  // Neither 1000 nor 4096 is a multiple of 26, so a lost or repeated piece of either size would
  // shift the letters and show in the comparison.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::atomic<pid_t> writerId{0};
  Transferred result;
  std::atomic<bool> finished{false};
  std::thread writer([&] {
    writerId = static_cast<pid_t>(syscall(SYS_gettid));
    result = WriteAll(channel.fds[1], text.data(), text.size());
    finished = true;
    channel.Close(1);  // a writer that gave up ends the reading below
  });
  while (writerId.load() == 0) std::this_thread::yield();
  std::string received;
  char piece[1000];
  for (;;) {
    // The writer waits on a full pipe: cut its write short, then make room.
    if (!finished && Sleeping(writerId.load())) pthread_kill(writer.native_handle(), SIGUSR1);
    // pthread_kill aims at the writer thread alone, so this read is not interrupted and needs no
    // retry. It returns 0 once the writer has closed its end and the pipe is drained.
    const ssize_t n = read(channel.fds[0], piece, sizeof piece);
    if (n <= 0) break;
    received.append(piece, static_cast<std::size_t>(n));
  }
  writer.join();
  EXPECT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.done, text.size());
  // Compared as a bool so that a failure does not print both long strings.
  EXPECT_TRUE(received == text) << "the bytes arrive whole and in order";
  EXPECT_GT(signalsTaken.load(), 0);
}

TEST(CloseAllButStandardOnExec, AProgramRunAfterItGetsOnlyZeroOneAndTwo) {
  const int low = open("/dev/null", O_RDONLY);  // inherited as a parent would leave it
  ASSERT_GE(low, 3);
  // A descriptor far above the others leaves a gap in the numbers, so marking that stopped at the
  // first unused one would be noticed. dup2 also leaves the copy without close-on-exec.
  ASSERT_EQ(dup2(low, 100), 100);
  // The marking is done in a child, whose descriptor flags are its own, so the test program's
  // descriptors stay as they were.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CloseAllButStandardOnExec();
    const bool marked = (fcntl(low, F_GETFD) & FD_CLOEXEC) != 0 && (fcntl(100, F_GETFD) & FD_CLOEXEC) != 0;
    const bool standardKept = (fcntl(0, F_GETFD) & FD_CLOEXEC) == 0 && (fcntl(2, F_GETFD) & FD_CLOEXEC) == 0;
    // _exit ends the child without running the exit handlers or flushing the buffers it copied
    // from the test program.
    if (!marked || !standardKept) _exit(10);
    const std::string probe = "for fd in " + std::to_string(low) +
                              " 100; do [ -e /proc/self/fd/$fd ] && exit 11; done; [ -e /proc/self/fd/2 ] || exit 12";
    execl("/bin/sh", "sh", "-c", probe.c_str(), static_cast<char*>(nullptr));
    // Reached only when the shell could not be started.
    _exit(13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(low);
  close(100);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not marked, 11: inherited, 12: standard error lost";
}

}  // namespace
}  // namespace selfdoc
