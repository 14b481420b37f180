#include "selfdoc/file_access.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "selfdoc/removed_on_signal.h"

namespace selfdoc::authoring {

namespace {

class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() { close(fd_); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  int fd_;
};

std::string Reason(int code) { return std::strerror(code); }

// "8 MiB" for a limit in whole mebibytes.
std::string Mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// What follows the size of an input that is too large.
std::string TooLarge(InputKind kind) {
  if (kind == InputKind::kManuscript) {
    return ", and no manuscript that fits a document is larger than " + Mebibytes(kMaxManuscriptBytes);
  }
  return ", larger than any program selfdoc reads (" + Mebibytes(kMaxProgramBytes) + ")";
}

bool Acceptable(InputKind kind, mode_t mode) {
  if (S_ISREG(mode)) return true;
  return kind == InputKind::kManuscript && (S_ISFIFO(mode) || S_ISCHR(mode));
}

// Reads fd to its end, but never more than one byte past the limit: a
// device such as /dev/zero has no end. Standard input may have been left
// non-blocking by whoever gave it: then it is waited for.
template <typename Refuse>
InputResult ReadToEnd(int fd, InputKind kind, InputResult& result, const Refuse& refuse) {
  const std::size_t limit = kind == InputKind::kManuscript ? kMaxManuscriptBytes : kMaxProgramBytes;
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  std::size_t used = 0;
  while (true) {
    if (used > limit) return refuse("it holds more than " + std::to_string(limit) + " bytes" + TooLarge(kind));
    result.bytes.resize(used + kChunk);
    const ssize_t n = read(fd, result.bytes.data() + used, kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return refuse(Reason(errno));
      continue;
    }
    if (n < 0) return refuse(Reason(errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  result.bytes.resize(used);
  return result;
}

}  // namespace

InputResult ReadInput(const std::string& path, InputKind kind) {
  InputResult result;
  const auto refuse = [&](const std::string& why) {
    result.bytes.clear();
    result.why = why;
    result.error = "cannot read " + path + ": " + why;
    return result;
  };
  // A socket cannot be opened at all: say what it is rather than why not.
  if (struct stat named {}; stat(path.c_str(), &named) == 0 && S_ISSOCK(named.st_mode)) {
    return refuse("is not a regular file");
  }
  // Without blocking, so that a FIFO nobody writes to cannot hold the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(Reason(errno));
  const FileCloser closer(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) return refuse(Reason(errno));
  if (S_ISDIR(info.st_mode)) return refuse("is a directory");
  if (!Acceptable(kind, info.st_mode)) return refuse("is not a regular file");
  const std::size_t limit = kind == InputKind::kManuscript ? kMaxManuscriptBytes : kMaxProgramBytes;
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit) {
    return refuse("it is " + std::to_string(info.st_size) + " bytes" + TooLarge(kind));
  }
  // A FIFO opened before its writer reads as ended until the writer comes:
  // wait for it (as cat does), so that the whole stream is read.
  if (S_ISFIFO(info.st_mode)) {
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) return refuse(Reason(errno));
    }
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return refuse(Reason(errno));
  return ReadToEnd(fd, kind, result, refuse);
}

InputResult ReadStandardInput(InputKind kind) {
  InputResult result;
  const auto refuse = [&](const std::string& why) {
    result.bytes.clear();
    result.why = why;
    result.error = "cannot read standard input: " + why;
    return result;
  };
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) != 0) return refuse(Reason(errno));
  if (S_ISDIR(info.st_mode)) return refuse("is a directory");
  if (!Acceptable(InputKind::kManuscript, info.st_mode)) return refuse("is not a regular file, a pipe or a terminal");
  const std::size_t limit = kind == InputKind::kManuscript ? kMaxManuscriptBytes : kMaxProgramBytes;
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit) {
    return refuse("it is " + std::to_string(info.st_size) + " bytes" + TooLarge(kind));
  }
  return ReadToEnd(STDIN_FILENO, kind, result, refuse);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

OutputTarget ResolveOutput(const std::string& outputPath, const std::vector<ProtectedInput>& inputs) {
  OutputTarget result;
  const auto refuse = [&](const std::string& why) {
    result.error = "cannot write " + outputPath + ": " + why;
    return result;
  };
  if (outputPath == kStandardOutputName) {
    // A program's bytes would only garble a terminal.
    if (isatty(STDOUT_FILENO) != 0) return refuse("standard output is a terminal; redirect it or give a file");
    result.path = outputPath;
    result.standardOutput = true;
    return result;
  }
  // Follow the links one by one, as opening the output would: the file at
  // their end is the one to replace, and the links stay.
  constexpr int kMaxLinks = 40;  // as the system's own limit on a path
  std::filesystem::path target(outputPath);
  for (int links = 0;; ++links) {
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) break;  // a new file
      return refuse(Reason(errno));
    }
    if (!S_ISLNK(info.st_mode)) {
      if (S_ISDIR(info.st_mode)) return refuse("is a directory");
      if (!S_ISREG(info.st_mode)) return refuse("is not a regular file");
      break;
    }
    if (links == kMaxLinks) return refuse(Reason(ELOOP));
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
    if (ec) return refuse(ec.message());
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  result.path = target.string();
  if (const auto output = IdentityOf(result.path)) {
    if (IdentityOf(kSelfPath) == output) return refuse("it is selfdoc itself, the program now running; give another output");
    for (const ProtectedInput& input : inputs) {
      if (IdentityOf(input.path) == output) {
        return refuse("it is " + input.role + " (" + input.path + "); give another output");
      }
    }
  }
  return result;
}

std::string WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool executable,
                                const std::function<void()>& whenWritten) {
  const std::filesystem::path target(path);
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  RemovedOnSignal removal;
  removal.HoldSignals();
  const int fd = mkstemp(temporary.data());
  const int made = errno;
  if (fd >= 0) removal.Name(temporary);
  removal.ReleaseSignals();
  if (fd < 0) return "cannot create a file in " + directory.string() + ": " + Reason(made);
  std::string error;
  const auto failed = [&](const std::string& what) {
    if (error.empty()) error = what + ": " + Reason(errno);
  };
  std::size_t done = 0;
  while (error.empty() && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed("cannot write " + path);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // A file that is replaced keeps its permissions; a new one gets what a
  // compiler's output gets: everything the umask allows.
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = (executable ? 0777 : 0666) & ~mask;
  if (struct stat existing {}; stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 0777;
  }
  if (error.empty() && fchmod(fd, mode) != 0) failed("cannot set the mode of " + path);
  if (error.empty() && fsync(fd) != 0) failed("cannot write " + path);
  if (close(fd) != 0) failed("cannot write " + path);
  if (error.empty() && whenWritten) whenWritten();
  removal.HoldSignals();
  if (error.empty() && rename(temporary.c_str(), path.c_str()) != 0) failed("cannot write " + path);
  if (!error.empty()) unlink(temporary.c_str());
  removal.Name("");
  removal.ReleaseSignals();
  return error;
}

}  // namespace selfdoc::authoring

namespace selfdoc::authoring {

std::string WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  RemovedOnSignal removal;
  removal.HoldSignals();
  // O_EXCL: a file already there, or a link of any kind, is never written through.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  const int made = errno;
  if (fd >= 0) removal.Name(path);
  removal.ReleaseSignals();
  if (fd < 0) {
    if (made == EEXIST) return path + " is there already; give the name of a new file";
    return "cannot create " + path + ": " + Reason(made);
  }
  std::string error;
  std::size_t done = 0;
  while (error.empty() && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + Reason(n == 0 ? EIO : errno);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (close(fd) != 0 && error.empty()) error = "cannot write " + path + ": " + Reason(errno);
  removal.HoldSignals();
  if (!error.empty()) unlink(path.c_str());
  removal.Name("");
  removal.ReleaseSignals();
  return error;
}

}  // namespace selfdoc::authoring
