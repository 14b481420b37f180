#include "platform/host/posix_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace selfdoc {

namespace {

constexpr int kEndOfFileMark = 0x1A;  // Ctrl-Z

// The directory part of path ("." when it has none).
std::string ParentOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DateTime LocalDate(std::time_t when) {
  std::tm parts{};
  if (::localtime_r(&when, &parts) == nullptr) return DateTime{};
  return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// A text file opened for reading or for writing, on a stdio stream.
class PosixTextFile final : public TextFile {
 public:
  PosixTextFile(std::FILE* stream, bool forInput) : stream_(stream), forInput_(forInput) {}
  ~PosixTextFile() override {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  PosixTextFile(const PosixTextFile&) = delete;
  PosixTextFile& operator=(const PosixTextFile&) = delete;

  int ReadLine(std::string& line) override {
    line.clear();
    if (stream_ == nullptr) return kFileNotOpen;
    if (!forInput_) return kFileNotOpenForInput;
    int c = 0;
    while ((c = std::getc(stream_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (std::ferror(stream_) != 0) {
      std::clearerr(stream_);
      return kDiskReadError;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return kOk;
  }

  bool AtEnd() override {
    if (stream_ == nullptr || !forInput_) return true;
    const int c = std::getc(stream_);
    if (c == EOF) {
      std::clearerr(stream_);
      return true;
    }
    std::ungetc(c, stream_);
    return false;
  }

  // The bytes go out as given: the callers write their own line ends.
  int Write(std::string_view text) override {
    if (stream_ == nullptr) return kFileNotOpen;
    if (forInput_) return kFileNotOpenForOutput;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) {
      const int error = errno;
      std::clearerr(stream_);
      return error == 0 ? kDiskFull : ResultCodeForErrno(error, {});
    }
    return kOk;
  }

  // Only a pipe is asked: what is written to one goes out unbuffered (see
  // Unbuffered), so the room asked for is the room used.
  bool WaitUntilWritable(int milliseconds) override {
    if (stream_ == nullptr || forInput_ || !mayHoldBack_) return true;
    pollfd watched{::fileno(stream_), POLLOUT, 0};
    return ::poll(&watched, 1, milliseconds) > 0;
  }

  // Writes to a pipe go out as they are given: no bytes wait in the stream,
  // where a slow reader could hold the program back at any later write or
  // at the close.
  void Unbuffered() {
    mayHoldBack_ = true;
    std::setvbuf(stream_, nullptr, _IONBF, 0);
  }

  // Buffered bytes are written here, so a full disk can first show at Close.
  int Close() override {
    if (stream_ == nullptr) return kFileNotOpen;
    errno = 0;
    const int status = std::fclose(stream_);
    stream_ = nullptr;
    if (status != 0) return errno == 0 ? kDiskFull : ResultCodeForErrno(errno, {});
    return kOk;
  }

 private:
  std::FILE* stream_;
  bool forInput_;
  bool mayHoldBack_ = false;
};

int Open(std::string_view path, const char* mode, bool forInput, std::unique_ptr<TextFile>& file) {
  file.reset();
  const std::string name(path);
  if (name.empty()) return kFileNotFound;
  if (IsDirectory(name)) return kAccessDenied;
  errno = 0;
  std::FILE* stream = std::fopen(name.c_str(), mode);
  if (stream == nullptr) return ResultCodeForErrno(errno, path);
  file = std::make_unique<PosixTextFile>(stream, forInput);
  return kOk;
}

bool IsFifo(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Opened for writing (flags: O_TRUNC or O_APPEND) without waiting in the
// open: a FIFO that nobody reads yet would hold the program there, with no
// key read. A terminal is refused. Once open, writes wait as usual.
int OpenForWriting(std::string_view path, int flags, std::unique_ptr<TextFile>& file) {
  file.reset();
  const std::string name(path);
  if (name.empty()) return kFileNotFound;
  if (IsDirectory(name)) return kAccessDenied;
  const int fd = ::open(name.c_str(), flags | O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    return error == ENXIO && IsFifo(name) ? kNoReaderYet : ResultCodeForErrno(error, path);
  }
  if (::isatty(fd) == 1) {
    ::close(fd);
    return kIsTerminal;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(fd, (flags & O_APPEND) != 0 ? "ab" : "wb");
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    return ResultCodeForErrno(error, path);
  }
  auto opened = std::make_unique<PosixTextFile>(stream, false);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) opened->Unbuffered();
  file = std::move(opened);
  return kOk;
}

}  // namespace

int ResultCodeForErrno(int error, std::string_view path) {
  switch (error) {
    case 0:
      return kOk;
    case ENOENT:
      // A missing directory on the way is a missing path, not a missing file.
      return (path.empty() || IsDirectory(ParentOf(path))) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EBADF:
      return kInvalidHandle;
    default:
      return kDiskReadError;
  }
}

int PosixFileSystem::Create(std::string_view path, std::unique_ptr<TextFile>& file) {
  return OpenForWriting(path, O_TRUNC, file);
}

int PosixFileSystem::OpenAppend(std::string_view path, std::unique_ptr<TextFile>& file) {
  return OpenForWriting(path, O_APPEND, file);
}

int PosixFileSystem::OpenRead(std::string_view path, std::unique_ptr<TextFile>& file) {
  return Open(path, "rb", true, file);
}

int PosixFileSystem::OpenAppendText(std::string_view path, std::unique_ptr<TextFile>& file,
                                    std::uint64_t& textLength) {
  file.reset();
  textLength = 0;
  const std::string name(path);
  struct stat info {};
  if (!name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    textLength = static_cast<std::uint64_t>(info.st_size);
    if (std::FILE* reading = std::fopen(name.c_str(), "rb")) {
      const bool endsInMark = std::fseek(reading, -1, SEEK_END) == 0 && std::getc(reading) == kEndOfFileMark;
      std::fclose(reading);
      if (endsInMark) {
        if (::truncate(name.c_str(), info.st_size - 1) != 0) return ResultCodeForErrno(errno, path);
        --textLength;
      }
    }
  }
  return OpenForWriting(path, O_APPEND, file);
}

int PosixFileSystem::Truncate(std::string_view path, std::uint64_t length) {
  const std::string name(path);
  struct stat info {};
  if (name.empty()) return kFileNotFound;
  if (::stat(name.c_str(), &info) != 0) return ResultCodeForErrno(errno, path);
  if (!S_ISREG(info.st_mode)) return kAccessDenied;
  if (::truncate(name.c_str(), static_cast<off_t>(length)) != 0) return ResultCodeForErrno(errno, path);
  return kOk;
}

int PosixFileSystem::Delete(std::string_view path) {
  const std::string name(path);
  if (name.empty()) return kFileNotFound;
  if (IsDirectory(name)) return kAccessDenied;
  if (::unlink(name.c_str()) != 0) return ResultCodeForErrno(errno, path);
  return kOk;
}

// A terminal is a character device: only those are opened to ask, without
// waiting and without becoming this program's controlling terminal.
bool PosixFileSystem::IsTerminal(std::string_view path) {
  const std::string name(path);
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  return terminal;
}

std::optional<FileEntry> PosixFileSystem::FindFirst(std::string_view path) {
  const std::string name(path);
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0) return std::nullopt;
  FileEntry entry;
  const std::size_t slash = name.find_last_of('/');
  entry.name = slash == std::string::npos ? name : name.substr(slash + 1);
  entry.size = static_cast<std::uint64_t>(info.st_size);
  entry.modified = LocalDate(info.st_mtime);
  entry.isRegularFile = S_ISREG(info.st_mode);
  // As exec decides: by the effective ids.
  entry.executable = entry.isRegularFile && ::faccessat(AT_FDCWD, name.c_str(), X_OK, AT_EACCESS) == 0;
  return entry;
}

std::string PosixFileSystem::CurrentDirectory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

int PosixFileSystem::ChangeDirectory(std::string_view path) {
  const std::string name(path);
  if (name.empty()) return kPathNotFound;
  if (::chdir(name.c_str()) != 0) {
    return errno == ENOENT ? kPathNotFound : ResultCodeForErrno(errno, path);
  }
  return kOk;
}

std::string PosixFileSystem::FullPath(std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  std::string directory = CurrentDirectory();
  if (name.empty()) return directory;
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  return directory + std::string(name);
}

}  // namespace selfdoc
