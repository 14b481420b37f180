// The host's places for the viewer's memory image: the arena, the expanded
// memory on a memory file, and the swap file.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/host/posix_expanded_memory.h"
#include "platform/host/posix_memory_arena.h"
#include "platform/host/posix_process.h"
#include "platform/host/posix_swap_files.h"
#include "support/temp_dir.h"

namespace selfdoc {
namespace {

using testing::RunInChild;
using testing::TempDir;

// Alignment applies to where a block starts, not to its length: 100 bytes are followed by a block
// at 128, and Used is then 128 + 10 = 138, with no padding counted after the last block. A request
// that does not fit returns null and leaves Used as it was.
TEST(PosixMemoryArena, HandsOutAlignedBytesUntilFull) {
  PosixMemoryArena arena(64 * 1024);
  std::uint8_t* first = arena.Allocate(100);
  std::uint8_t* second = arena.Allocate(10);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, arena.Start());
  EXPECT_EQ(second, arena.Start() + 128);
  EXPECT_EQ(arena.Used(), 138u);
  EXPECT_EQ(arena.Top(), reinterpret_cast<std::uintptr_t>(arena.Start()) + 138);
  EXPECT_EQ(arena.Allocate(arena.Capacity()), nullptr);
  EXPECT_EQ(arena.Used(), 138u);
}

// Pointers into the arena hold across GiveBack and TakeBack, but the bytes behind them do not:
// they read as zero. Whoever needs the contents must store them elsewhere before GiveBack.
TEST(PosixMemoryArena, PagesGivenBackComeBackAtTheSameAddressFresh) {
  PosixMemoryArena arena(64 * 1024);
  std::uint8_t* bytes = arena.Allocate(5000);
  std::memset(bytes, 0x5A, 5000);
  ASSERT_TRUE(arena.GiveBack());
  ASSERT_TRUE(arena.TakeBack());
  EXPECT_EQ(arena.Start(), bytes);
  EXPECT_TRUE(std::all_of(bytes, bytes + 5000, [](std::uint8_t b) { return b == 0; })) << "the old pages are gone";
  bytes[4999] = 1;  // usable again
}

// One frame serves as the window for all pages: MapPage changes which page is seen at the same
// address, so frame is fetched once and used throughout.
TEST(PosixExpandedMemory, PagesKeepTheirBytesBehindTheFrame) {
  PosixExpandedMemory ems(4);
  ASSERT_TRUE(ems.DriverPresent());
  EXPECT_FALSE(ems.AllocatePages(5)) << "beyond the store's capacity";
  const std::optional<std::uint16_t> handle = ems.AllocatePages(3);
  ASSERT_TRUE(handle);
  EXPECT_FALSE(ems.AllocatePages(1)) << "one allocation at a time";
  std::uint8_t* frame = ems.PageFrame();
  ASSERT_NE(frame, nullptr);
  // Saved before the first MapPage, so that RestorePageMap later brings back the frame's own
  // memory rather than some page.
  ASSERT_TRUE(ems.SavePageMap(*handle));
  // Each page gets its own value, 1 to 3, so a mapping that shows the wrong page is noticed when
  // they are read back.
  for (std::size_t page = 0; page < 3; ++page) {
    ASSERT_TRUE(ems.MapPage(*handle, page));
    std::memset(frame, static_cast<int>(page + 1), ExpandedMemory::kPageSize);
  }
  // The limit is the allocation, not the store: page 3 does not belong to a handle of three pages,
  // although the store has four.
  EXPECT_FALSE(ems.MapPage(*handle, 3));
  for (std::size_t page = 0; page < 3; ++page) {
    ASSERT_TRUE(ems.MapPage(*handle, page));
    EXPECT_EQ(frame[0], page + 1);
    EXPECT_EQ(frame[ExpandedMemory::kPageSize - 1], page + 1);
  }
  ASSERT_TRUE(ems.RestorePageMap(*handle));
  frame[0] = 99;  // the frame's own memory again, not page 2
  ASSERT_TRUE(ems.MapPage(*handle, 2));
  EXPECT_EQ(frame[0], 3);
  ems.FreePages(*handle);
  // Takes the whole capacity, which succeeds only if FreePages gave back all three pages and ended
  // the one allocation allowed.
  EXPECT_TRUE(ems.AllocatePages(4));
}

TEST(PosixSwapFiles, CreatedExclusivelyForTheOwnerOnly) {
  TempDir dir;
  PosixSwapFiles store;
  const std::string path = dir / "qzswap1.$$$";
  std::unique_ptr<SwapFile> file = store.Create(path);
  ASSERT_NE(file, nullptr);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(store.Create(path), nullptr) << "an existing file is not reused";

  const std::string link = dir / "qzswap2.$$$";
  // The link points at a name that does not exist, so a Create that followed it would make
  // "elsewhere"; the check below shows that it did not.
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), link.c_str()), 0);
  EXPECT_EQ(store.Create(link), nullptr) << "a link is not followed";
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));

  const std::uint8_t out[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(file->Write(out, 5), 5u);
  EXPECT_TRUE(file->Commit());
  // Writing left the position at the end of the file, so reading starts over from the front.
  ASSERT_TRUE(file->Rewind());
  std::uint8_t in[8] = {};
  EXPECT_EQ(file->Read(in, 8), 5u) << "a short read at the end";
  EXPECT_EQ(std::memcmp(in, out, 5), 0);
  EXPECT_EQ(store.Remove(std::move(file), path), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The file was removed just above, so the free space is that of the place the path names; the
  // file itself need not exist. -1 means it could not be determined.
  EXPECT_GT(store.FreeSpace(path), 0);
  EXPECT_EQ(store.FreeSpace("/no/such/directory/file"), -1);
}

TEST(PosixSwapFiles, AFileIsOwnerlessOnceItsViewerHasEnded) {
  const testing::TempDir dir;
  PosixSwapFiles store;
  const std::string held = dir / "held";
  auto file = store.Create(held);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(store.OwnerGone(held)) << "held by a live viewer";
  EXPECT_TRUE(store.Held(held));
  // A viewer killed while its program ran: the file stays, nothing holds it.
  const std::string left = dir / "left";
  // SIGKILL cannot be caught, so no clean-up of the child's runs and its file stays behind. If
  // Create fails the child dies of SIGABRT instead, which the parent's check on the signal tells
  // apart.
  const pid_t child = fork();
  if (child == 0) {
    PosixSwapFiles childStore;
    auto kept = childStore.Create(left);
    kill(getpid(), kept != nullptr ? SIGKILL : SIGABRT);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(left));
  EXPECT_TRUE(store.OwnerGone(left));
  EXPECT_FALSE(store.Held(left)) << "its viewer has ended";
  EXPECT_FALSE(store.Held(dir / "missing"));
  // OwnerGone is not simply the opposite of Held: for a missing file both are false.
  EXPECT_FALSE(store.OwnerGone(dir / "missing"));
  std::filesystem::create_directory(dir / "directory");
  EXPECT_FALSE(store.OwnerGone(dir / "directory")) << "not a swap file";
  // The link's target is itself ownerless, so following the link would have given true.
  std::filesystem::create_symlink(left, dir / "link");
  EXPECT_FALSE(store.OwnerGone(dir / "link")) << "a link is not followed";
  EXPECT_EQ(store.Remove(std::move(file), held), 0);
}

// The viewer's wiring of its exit chain removes the swap file on every
// signal that ends it, a crash or a real-time signal as well as SIGTERM.
TEST(PosixSwapFiles, EveryEndingSignalRemovesTheSwapFile) {
  for (const int signalNumber : {SIGTERM, SIGSEGV, SIGABRT, SIGBUS, SIGTRAP, SIGSTKFLT, SIGXFSZ, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    const std::string path = dir / "qzswap1.$$$";
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChild(
        [&] {
          // Several of these signals dump core by default; the limit of 0 keeps the child from
          // leaving core files.
          const rlimit noCore{0, 0};
          setrlimit(RLIMIT_CORE, &noCore);
          ExitChain chain;
          PosixSwapFiles store;
          ExitChainWiring wiring(chain);
          const SignalSafeCall removal = store.RemovalInSignal();
          // The removal is on the chain before the file is created, so there is no moment at which
          // a signal finds the file without its removal.
          chain.PushSignalSafe(removal.handler, removal.context);
          std::unique_ptr<SwapFile> file = store.Create(path);
          // Exit codes 2 and 3 are not deaths by signal, so the parent's WIFSIGNALED check fails
          // on them and prints the status.
          if (file == nullptr) _exit(2);
          kill(getpid(), signalNumber);
          _exit(3);  // not reached: the signal ends the process
        },
        status));
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    // The process must still die of the signal it was sent, so whoever waits for it sees the true
    // cause.
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(PosixSwapFiles, TheSignalPathUnlinksOnlyAFileStillHeld) {
  TempDir dir;
  PosixSwapFiles store;
  // The handler and context are taken once, before any file exists, and serve for both files
  // below: what gets unlinked depends on what the store holds at the time of the call.
  const SignalSafeCall removal = store.RemovalInSignal();
  const std::string first = dir / "qzswap1.$$$";
  std::unique_ptr<SwapFile> file = store.Create(first);
  ASSERT_NE(file, nullptr);
  removal.handler(removal.context);
  EXPECT_FALSE(std::filesystem::exists(first));

  const std::string second = dir / "qzswap2.$$$";
  file = store.Create(second);
  // Remove makes the store forget the path. The file written next has the same name but is not the
  // store's, so the handler must leave it alone.
  store.Remove(std::move(file), second);
  testing::WriteBytes(second, "someone else's");
  removal.handler(removal.context);
  EXPECT_TRUE(std::filesystem::exists(second)) << "a file removed already is not looked for again";
}

}  // namespace
}  // namespace selfdoc
