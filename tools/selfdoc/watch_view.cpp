#include "selfdoc/watch_view.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "document/payload.h"
#include "platform/bookmark_list.h"
#include "selfdoc/compile/binder.h"
#include "selfdoc/file_access.h"
#include "selfdoc/preview.h"
#include "selfdoc/quoted_text.h"
#include "selfdoc/viewer_file.h"

namespace selfdoc::authoring {

namespace {

namespace fs = std::filesystem;

// Saves come in bursts (an editor writes, renames, sets the mode): the build
// waits until the files have been quiet this long.
constexpr int kQuietMilliseconds = 50;
// The signals that end the tool: it ends the document and tidies up first.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The ending signals held for the while and read from a descriptor.
class HeldEndingSignals {
 public:
  HeldEndingSignals() {
    sigemptyset(&set_);
    for (const int signal : kEndingSignals) sigaddset(&set_, signal);
    sigprocmask(SIG_BLOCK, &set_, &before_);
    fd_.Reset(signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK));
  }
  ~HeldEndingSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldEndingSignals(const HeldEndingSignals&) = delete;
  HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

  int fd() const { return fd_.get(); }
  // The signal that came, 0 when none did.
  int Take() const {
    signalfd_siginfo info{};
    return read(fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
  }

 private:
  sigset_t set_{};
  sigset_t before_{};
  Descriptor fd_;
};

// The folders of the watched files, watched for a file in them written,
// moved in, made or removed: an editor may save by writing the file or by
// putting a new one in its place.
class FileWatch {
 public:
  FileWatch() : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}
  bool ok() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }

  void Watch(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      const fs::path path = fs::absolute(file).lexically_normal();
      const std::string folder = path.parent_path().string();
      if (!folders_.count(folder)) {
        const int wd = inotify_add_watch(fd_.get(), folder.c_str(),
                                         IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB);
        if (wd < 0) continue;
        folders_[folder] = wd;
        byWatch_[wd] = folder;
      }
      names_.insert(path.string());
    }
  }

  // Reads the events that came; true when one is of a watched file.
  bool Changed() {
    bool changed = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = read(fd_.get(), buffer, sizeof buffer);
      if (n <= 0) return changed;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const auto folder = byWatch_.find(event->wd);
        if (folder == byWatch_.end() || event->len == 0) continue;
        if (names_.count((fs::path(folder->second) / event->name).string())) changed = true;
      }
    }
  }

 private:
  Descriptor fd_;
  std::map<std::string, int> folders_;
  std::map<int, std::string> byWatch_;
  std::set<std::string> names_;
};

// A private place for the documents' bookmarks (the viewer keeps them under
// XDG_STATE_HOME), removed at the end, so that the reader's own bookmark
// file never fills with a document per save.
class BookmarkPlace {
 public:
  BookmarkPlace() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/selfdoc-view-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BookmarkPlace() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  BookmarkPlace(const BookmarkPlace&) = delete;
  BookmarkPlace& operator=(const BookmarkPlace&) = delete;

  // The variable the viewer is given; none when there is no place.
  std::vector<std::pair<std::string, std::string>> Environment() const {
    if (path_.empty()) return {{"SELFDOC_STATE", "off"}};
    // Kept there even when the reader keeps none (SELFDOC_STATE=off): the
    // place is the watch's own, and goes with it.
    return {{"XDG_STATE_HOME", path_}, {"SELFDOC_STATE", ""}};
  }

  // The bookmark of the document from, if the reader set one, made the
  // bookmark of the document to as well.
  void Carry(std::uint32_t from, std::uint32_t to) const {
    if (path_.empty()) return;
    const std::string file = path_ + "/selfdoc/bookmarks";
    const InputResult read = ReadInput(file, InputKind::kProgram);
    if (!read.ok()) return;
    std::optional<std::vector<BookmarkEntry>> entries =
        ParseBookmarkList(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    if (!entries) return;
    for (const BookmarkEntry& entry : *entries) {
      if (entry.document != from) continue;
      KeepInBookmarkList(*entries, to, entry.bookmark);
      const std::string text = FormatBookmarkList(*entries);
      WriteFileAtomically(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), false);
      return;
    }
  }

 private:
  std::string path_;
};

std::uint32_t ChecksumOf(const DocumentBlocks& blocks) {
  const LoadResult loaded = LoadPayload(EncodePayload(blocks));
  return loaded.document ? loaded.document->payloadChecksum() : 0;
}

// The build's first refusal, on the terminal's last row (the status row)
// over what the viewer shows there, in reverse video, until it draws it again.
void TellOnStatusRow(const std::string& refusals) {
  const int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
  winsize size{};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col < 2) return;
  std::istringstream lines(refusals);
  std::string first;
  std::getline(lines, first);
  std::size_t more = 0;
  for (std::string line; std::getline(lines, line);) ++more;
  std::string text = QuotedForMessage("Not rebuilt: " + first, EnvironmentLocaleIsUtf8());
  if (more > 0) text += " (and " + std::to_string(more) + " more)";
  // At most a row's width of characters, each a UTF-8 sequence.
  std::string shown;
  std::size_t characters = 0;
  for (const char c : text) {
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts && characters == static_cast<std::size_t>(size.ws_col - 1)) break;
    if (starts) ++characters;
    shown.push_back(c);
  }
  shown.append(static_cast<std::size_t>(size.ws_col - 1) - characters, ' ');
  const std::string sequence = "\0337\033[" + std::to_string(size.ws_row) + ";1H\033[0;7m" + shown + "\033[0m\0338";
  [[maybe_unused]] const ssize_t written = write(fd, sequence.data(), sequence.size());
}

// What one build of the manuscript gave: the program, or the refusals.
struct Built {
  std::optional<std::vector<std::uint8_t>> program;
  std::uint32_t checksum = 0;
  std::string refusals;
  std::vector<std::string> files;  // the manuscript and the files it includes
};

Built BuildOnce(const ManuscriptSource& source, const std::vector<std::uint8_t>& runtime) {
  Built built;
  std::ostringstream told;
  std::vector<std::string> included;
  const auto compiled = CompileSource(source, told, &included);
  built.files = {source.path};
  built.files.insert(built.files.end(), included.begin(), included.end());
  if (!compiled) {
    built.refusals = told.str();
    return built;
  }
  built.program = BoundProgram(*compiled->blocks, runtime);
  built.checksum = ChecksumOf(*compiled->blocks);
  return built;
}

long PidFd(pid_t pid) { return syscall(SYS_pidfd_open, pid, 0); }

// Ends a document the tool started, and waits for it to give the terminal back.
void EndDocument(pid_t& pid, Descriptor& ended) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
  ended.Reset(-1);
}

}  // namespace

int ViewWatched(const ManuscriptSource& source, const std::string& viewerPath, std::ostream& err, int* endingSignal) {
  RuntimeResult runtime = ReadViewer(viewerPath);
  if (!runtime.error.empty()) {
    err << "selfdoc: " << runtime.error << "\n";
    return 1;
  }
  const HeldEndingSignals signals;
  FileWatch watch;
  if (!watch.ok() || signals.fd() < 0) {
    err << "selfdoc: cannot watch the manuscript: " << std::strerror(errno) << "\n";
    return 1;
  }
  const BookmarkPlace bookmarks;
  const std::string name = source.shownName();
  pid_t pid = -1;
  Descriptor ended;  // readable when the document has ended
  std::uint32_t shownChecksum = 0;

  // Builds and, when it works, shows the new document in the old one's place.
  const auto rebuild = [&]() -> bool {
    Built built = BuildOnce(source, runtime.bytes);
    watch.Watch(built.files);
    if (!built.program) {
      if (pid > 0) {
        TellOnStatusRow(built.refusals);
      } else {
        err << built.refusals << "selfdoc: " << name << ": waiting for it to be saved again\n";
        err.flush();
      }
      return true;
    }
    bookmarks.Carry(shownChecksum, built.checksum);
    EndDocument(pid, ended);
    std::string error;
    pid = StartPreview(*built.program, name, bookmarks.Environment(), error);
    if (pid < 0) {
      err << "selfdoc: " << error << "\n";
      return false;
    }
    ended.Reset(static_cast<int>(PidFd(pid)));
    if (ended.get() < 0) {
      err << "selfdoc: cannot watch the document: " << std::strerror(errno) << "\n";
      EndDocument(pid, ended);
      return false;
    }
    shownChecksum = built.checksum;
    return true;
  };

  if (!rebuild()) return 1;
  bool pending = false;
  for (;;) {
    pollfd ready[] = {{watch.fd(), POLLIN, 0}, {signals.fd(), POLLIN, 0}, {ended.get(), POLLIN, 0}};
    const int n = poll(ready, pid > 0 ? 3 : 2, pending ? kQuietMilliseconds : -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err << "selfdoc: cannot watch the manuscript: " << std::strerror(errno) << "\n";
      EndDocument(pid, ended);
      return 1;
    }
    if (n == 0 && pending) {
      pending = false;
      if (!rebuild()) return 1;
      continue;
    }
    if ((ready[1].revents & POLLIN) != 0) {
      const int signal = signals.Take();
      if (signal == 0) continue;
      EndDocument(pid, ended);
      if (endingSignal != nullptr) *endingSignal = signal;
      return 128 + signal;
    }
    if (pid > 0 && (ready[2].revents & POLLIN) != 0) {
      const PreviewResult result = WaitForPreview(pid, name);
      if (!result.ran) {
        err << "selfdoc: " << result.error << "\n";
        return 1;
      }
      if (endingSignal != nullptr) *endingSignal = result.endingSignal;
      return result.exitCode;
    }
    if ((ready[0].revents & POLLIN) != 0 && watch.Changed()) pending = true;
  }
}

}  // namespace selfdoc::authoring
