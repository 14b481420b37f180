#include "platform/host/posix_random_access_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace selfdoc {

namespace {

class PosixRandomAccessFile final : public RandomAccessFile {
 public:
  PosixRandomAccessFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixRandomAccessFile() override {
    if (map_ != nullptr) munmap(map_, static_cast<std::size_t>(size_));
    close(fd_);
  }
  PosixRandomAccessFile(const PosixRandomAccessFile&) = delete;
  PosixRandomAccessFile& operator=(const PosixRandomAccessFile&) = delete;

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

  // Mapped at the first call; a file that cannot be mapped (or is empty, or
  // larger than the address space) is read with pread.
  std::span<const std::uint8_t> Map() override {
    if (map_ == nullptr && !mapTried_) {
      mapTried_ = true;
      if (size_ > 0 && size_ <= std::numeric_limits<std::size_t>::max()) {
        void* place = mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
        if (place != MAP_FAILED) {
          map_ = place;
          // Read where asked, not around it: the reader asks for what it
          // needs and lets it go again (ReleaseMapped).
          madvise(map_, static_cast<std::size_t>(size_), MADV_RANDOM);
        }
      }
    }
    if (map_ == nullptr) return {};
    return {static_cast<const std::uint8_t*>(map_), static_cast<std::size_t>(size_)};
  }

  // The whole pages of the range and those it begins and ends in: a page
  // shared with bytes still in use is read in again when they are.
  void ReleaseMapped(std::uint64_t offset, std::size_t size) override {
    if (map_ == nullptr || offset > size_ || size > size_ - offset || size == 0) return;
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const std::uint64_t first = offset / page * page;
    const std::uint64_t end = std::min<std::uint64_t>((offset + size + page - 1) / page * page, size_);
    madvise(static_cast<std::uint8_t*>(map_) + first, static_cast<std::size_t>(end - first), MADV_DONTNEED);
  }

 private:
  int fd_;
  std::uint64_t size_;
  void* map_ = nullptr;
  bool mapTried_ = false;
};

}  // namespace

std::unique_ptr<RandomAccessFile> OpenRandomAccessFile(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < 0) {
    error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixRandomAccessFile>(fd, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace selfdoc
