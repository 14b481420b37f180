/*
 * Creates, locks and removes swap files, and tells from the lock on a file whether a process still
 * has it open. Create remembers the newest path in a fixed buffer and raises a flag. Remove lowers
 * the flag for that path and UnlinkPending takes it down before unlinking, so a signal does not
 * repeat a removal already done.
 */
#include "platform/host/posix_swap_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/descriptor_io.h"
#include "platform/files.h"

namespace selfdoc {

namespace {

class PosixSwapFile final : public SwapFile {
 public:
  explicit PosixSwapFile(int fd) : fd_(fd) {}
  ~PosixSwapFile() override { close(fd_); }
  PosixSwapFile(const PosixSwapFile&) = delete;
  PosixSwapFile& operator=(const PosixSwapFile&) = delete;

  bool Rewind() override { return lseek(fd_, 0, SEEK_SET) == 0; }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override { return WriteAll(fd_, bytes, count).done; }
  std::size_t Read(std::uint8_t* bytes, std::size_t count) override { return ReadAll(fd_, bytes, count).done; }
  bool Commit() override { return fsync(fd_) == 0; }

 private:
  int fd_;
};

// The directory part of path, "." when it has none.
std::string DirectoryOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  // "/swap" has its slash at 0 and gives "/", where the empty prefix would name no directory;
  // "/tmp/a" gives "/tmp".
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

}  // namespace

std::int64_t PosixSwapFiles::FreeSpace(std::string_view path) {
  struct statvfs info {};
  if (statvfs(DirectoryOf(path).c_str(), &info) != 0) return -1;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::unique_ptr<SwapFile> PosixSwapFiles::Create(std::string_view path) {
  // The terminating zero must fit in pendingPath_ too, so 4095 characters is the longest path
  // taken.
  if (path.size() >= kPathMax) return nullptr;
  const std::string name(path);
  const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  // Held for as long as the file is open: the lock ends with this process.
  flock(fd, LOCK_EX | LOCK_NB);
  // Ready for a signal before anything is written to the file.
  pending_.store(false);
  // The flag is down during the copy, so a signal in the middle cannot unlink a half-written path.
  std::memcpy(pendingPath_, name.c_str(), name.size() + 1);
  pending_.store(true);
  return std::make_unique<PosixSwapFile>(fd);
}

int PosixSwapFiles::Remove(std::unique_ptr<SwapFile> file, std::string_view path) {
  file.reset();
  const std::string name(path);
  // Removing any other path leaves the signal's removal of the newest file in force.
  if (pending_.load() && name == pendingPath_) pending_.store(false);
  return unlink(name.c_str()) == 0 ? kOk : kAccessDenied;
}

bool PosixSwapFiles::OwnerGone(std::string_view path) {
  const std::string name(path);
  // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO.
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
  // The lock is free only when no viewer holds the file open.
  const bool free = ours && flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Closing also gives up the lock the test may just have taken.
  close(fd);
  return free;
}

bool PosixSwapFiles::Held(std::string_view path) {
  const std::string name(path);
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused while another open holds the exclusive one; any other failure counts
  // as not held.
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

void PosixSwapFiles::UnlinkPending(void* self) noexcept {
  auto* files = static_cast<PosixSwapFiles*>(self);
  if (files->pending_.exchange(false)) unlink(files->pendingPath_);
}

}  // namespace selfdoc
