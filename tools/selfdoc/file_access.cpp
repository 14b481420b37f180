#include "selfdoc/file_access.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/descriptor_io.h"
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
    const Transferred got = ReadAll(fd, result.bytes.data() + used, kChunk);
    used += got.done;
    if (got.error == EAGAIN || got.error == EWOULDBLOCK) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return refuse(Reason(errno));
      continue;
    }
    if (!got.ok()) return refuse(Reason(got.error));
    if (got.done < kChunk) break;  // the end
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

namespace {

// That of the file it replaces; else what a compiler's output gets:
// everything the umask allows.
mode_t OutputMode(const std::string& path, bool executable) {
  const mode_t mask = umask(0);
  umask(mask);
  if (struct stat existing {}; stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 0777;
  }
  return (executable ? 0777 : 0666) & ~mask;
}

// The bytes and the mode in fd, on the disk; the first failure's message, or
// nothing. fd is left open.
std::string FillFile(int fd, const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode) {
  if (const Transferred wrote = WriteAll(fd, bytes.data(), bytes.size()); !wrote.ok()) {
    return "cannot write " + path + ": " + Reason(wrote.error);
  }
  if (fchmod(fd, mode) != 0) return "cannot set the mode of " + path + ": " + Reason(errno);
  if (fsync(fd) != 0) return "cannot write " + path + ": " + Reason(errno);
  return {};
}

// ".NAME.XXXXXX" beside the output, the X's random.
std::string TemporaryName(const std::filesystem::path& directory, const std::filesystem::path& target) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char noise[6] = {};
  if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
    const auto seed = static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(clock());
    for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix;
  for (const unsigned char byte : noise) suffix.push_back(kLetters[byte % (sizeof kLetters - 1)]);
  return (directory / ("." + target.filename().string() + "." + suffix)).string();
}

// The temporary file named temporary takes path's place, with the signals
// held so that it is named for removal for as long as it stands.
std::string PutInPlace(RemovedOnSignal& removal, const std::string& temporary, const std::string& path) {
  removal.Name(temporary);
  std::string error;
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + Reason(errno);
    unlink(temporary.c_str());
  }
  removal.Name("");
  return error;
}

struct AtomicWrite {
  const std::string& path;
  std::filesystem::path directory;
  std::span<const std::uint8_t> bytes;
  mode_t mode;
  const std::function<void()>& whenWritten;
  bool toldWritten = false;

  void TellWritten() {
    if (!toldWritten && whenWritten) whenWritten();
    toldWritten = true;
  }
};

// Through a file without a name (O_TMPFILE) until it is linked in beside the
// output at the very end, so that even a tool killed outright (SIGKILL)
// leaves nothing. Nothing when the file system makes no such file or cannot
// name it: the caller writes a named one instead.
std::optional<std::string> WriteThroughUnnamedFile(AtomicWrite& write, RemovedOnSignal& removal) {
  const int fd = open(write.directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return std::nullopt;
  const FileCloser closer(fd);
  if (std::string error = FillFile(fd, write.path, write.bytes, write.mode); !error.empty()) return error;
  write.TellWritten();
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  removal.HoldSignals();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(write.directory, write.path);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      std::string error = PutInPlace(removal, temporary, write.path);
      removal.ReleaseSignals();
      return error;
    }
    if (errno != EEXIST) break;
  }
  removal.ReleaseSignals();
  return std::nullopt;
}

// Through a named temporary file, which a signal that ends the tool removes.
std::string WriteThroughNamedFile(AtomicWrite& write, RemovedOnSignal& removal) {
  std::string temporary = (write.directory / ("." + std::filesystem::path(write.path).filename().string() + ".XXXXXX")).string();
  removal.HoldSignals();
  const int fd = mkstemp(temporary.data());
  const int made = errno;
  if (fd >= 0) removal.Name(temporary);
  removal.ReleaseSignals();
  if (fd < 0) return "cannot create a file in " + write.directory.string() + ": " + Reason(made);
  std::string error = FillFile(fd, write.path, write.bytes, write.mode);
  if (close(fd) != 0 && error.empty()) error = "cannot write " + write.path + ": " + Reason(errno);
  if (error.empty()) write.TellWritten();
  removal.HoldSignals();
  if (error.empty()) {
    error = PutInPlace(removal, temporary, write.path);
  } else {
    unlink(temporary.c_str());
    removal.Name("");
  }
  removal.ReleaseSignals();
  return error;
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool executable,
                                const std::function<void()>& whenWritten) {
  const std::filesystem::path target(path);
  AtomicWrite write{path, target.has_parent_path() ? target.parent_path() : std::filesystem::path("."), bytes,
                    OutputMode(path, executable), whenWritten};
  RemovedOnSignal removal;
  if (std::optional<std::string> error = WriteThroughUnnamedFile(write, removal)) return *error;
  return WriteThroughNamedFile(write, removal);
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
