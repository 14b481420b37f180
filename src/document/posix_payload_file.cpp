// The payload read from a file with POSIX calls, straight into the blocks:
// the program's start-up needs neither a stream nor a second copy of the
// payload. The Windows viewer opens its file through its own backend.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "document/payload.h"

namespace selfdoc {

namespace {

class PosixPayloadFile final : public RandomAccessFile {
 public:
  PosixPayloadFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixPayloadFile() override { close(fd_); }
  PosixPayloadFile(const PosixPayloadFile&) = delete;
  PosixPayloadFile& operator=(const PosixPayloadFile&) = delete;

  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::span<std::uint8_t> bytes, std::uint64_t offset) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

}  // namespace

LoadResult LoadPayloadFromFile(const std::string& path, MemoryArena* arena) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  LoadResult failed;
  if (fd < 0) {
    failed.error = "cannot read " + path + ": " + std::strerror(errno);
    return failed;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < 0) {
    failed.error = "cannot read " + path + ": " + std::strerror(errno);
    close(fd);
    return failed;
  }
  PosixPayloadFile file(fd, static_cast<std::uint64_t>(info.st_size));
  return LoadPayloadFrom(file, path, arena);
}

}  // namespace selfdoc
