#include "selfdoc/watch_view.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "document/payload.h"
#include "selfdoc/compile/binder.h"
#include "selfdoc/folder_watch.h"
#include "selfdoc/preview.h"
#include "selfdoc/quoted_text.h"
#include "selfdoc/viewer_file.h"
#include "selfdoc/compile/payload_bytes.h"
#include "selfdoc/watch_bookmarks.h"
#include "selfdoc/watch_descriptors.h"

namespace selfdoc::authoring {

namespace {

// Saves come in bursts (an editor writes, renames, sets the mode): the build
// waits until the files have been quiet this long.
constexpr int kQuietMilliseconds = 50;

std::uint32_t ChecksumOf(const std::vector<std::uint8_t>& payload) {
  const LoadResult loaded = LoadPayload(payload);
  return loaded.document ? loaded.document->payloadChecksum() : 0;
}

// At most width characters of text (UTF-8), padded with blanks to width.
std::string FittedTo(const std::string& text, std::size_t width) {
  std::string shown;
  std::size_t characters = 0;
  for (const char c : text) {
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts && characters == width) break;
    if (starts) ++characters;
    shown.push_back(c);
  }
  return shown.append(width - characters, ' ');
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
  const std::string sequence = "\0337\033[" + std::to_string(size.ws_row) + ";1H\033[0;7m" +
                               FittedTo(text, static_cast<std::size_t>(size.ws_col - 1)) + "\033[0m\0338";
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
  const std::vector<std::uint8_t> payload = PayloadBytes(*compiled);
  built.program = BoundProgram(payload, runtime);
  built.checksum = ChecksumOf(payload);
  return built;
}

// One watch: the document shown, the files followed, and what ends it.
class WatchSession {
 public:
  WatchSession(const ManuscriptSource& source, std::vector<std::uint8_t> runtime, std::ostream& err)
      : source_(source), name_(source.shownName()), runtime_(std::move(runtime)), err_(err) {}
  ~WatchSession() { EndDocument(); }
  WatchSession(const WatchSession&) = delete;
  WatchSession& operator=(const WatchSession&) = delete;

  int Run(int* endingSignal) {
    if (!watch_.ok() || signals_.fd() < 0) return Failed("cannot watch the manuscript: " + std::string(std::strerror(errno)));
    if (!Rebuild()) return 1;
    bool pending = false;
    for (;;) {
      pollfd ready[] = {{watch_.fd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}, {ended_.get(), POLLIN, 0}};
      const int n = poll(ready, pid_ > 0 ? 3 : 2, pending ? kQuietMilliseconds : -1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failed("cannot watch the manuscript: " + std::string(std::strerror(errno)));
      if (n == 0) {
        pending = false;
        if (!Rebuild()) return 1;
        continue;
      }
      if ((ready[1].revents & POLLIN) != 0) {
        if (const int signal = signals_.Take(); signal != 0) return EndBySignal(signal, endingSignal);
      }
      if (pid_ > 0 && (ready[2].revents & POLLIN) != 0) return DocumentEnded(endingSignal);
      if ((ready[0].revents & POLLIN) != 0 && watch_.Changed()) pending = true;
    }
  }

 private:
  int Failed(const std::string& why) {
    err_ << "selfdoc: " << why << "\n";
    return 1;
  }

  // Builds and, when the build holds, shows the new document in the old
  // one's place; false when it cannot be shown at all.
  bool Rebuild() {
    Built built = BuildOnce(source_, runtime_);
    watch_.Watch(built.files);
    if (!built.program) {
      if (pid_ > 0) {
        TellOnStatusRow(built.refusals);
      } else {
        err_ << built.refusals << "selfdoc: " << name_ << ": waiting for it to be saved again\n";
        err_.flush();
      }
      return true;
    }
    bookmarks_.Carry(shownChecksum_, built.checksum);
    EndDocument();
    std::string error;
    pid_ = StartPreview(*built.program, name_, bookmarks_.Environment(), error);
    if (pid_ < 0) {
      Failed(error);
      return false;
    }
    ended_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
    if (ended_.get() < 0) {
      Failed("cannot watch the document: " + std::string(std::strerror(errno)));
      EndDocument();
      return false;
    }
    shownChecksum_ = built.checksum;
    return true;
  }

  // Ends the document shown, and waits for it to give the terminal back.
  void EndDocument() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    ended_.Reset(-1);
  }

  int EndBySignal(int signal, int* endingSignal) {
    EndDocument();
    if (endingSignal != nullptr) *endingSignal = signal;
    return 128 + signal;
  }

  // The reader ended the document: the watch ends with it, by its code.
  int DocumentEnded(int* endingSignal) {
    const PreviewResult result = WaitForPreview(pid_, name_);
    pid_ = -1;
    if (!result.ran) return Failed(result.error);
    if (endingSignal != nullptr) *endingSignal = result.endingSignal;
    return result.exitCode;
  }

  const ManuscriptSource& source_;
  const std::string name_;
  const std::vector<std::uint8_t> runtime_;
  std::ostream& err_;
  const HeldEndingSignals signals_;
  FolderWatch watch_;
  const WatchBookmarks bookmarks_;
  pid_t pid_ = -1;
  OwnedDescriptor ended_;  // the shown document's pidfd: readable once it has ended
  std::uint32_t shownChecksum_ = 0;
};

}  // namespace

int ViewWatched(const ManuscriptSource& source, const std::string& viewerPath, std::ostream& err, int* endingSignal) {
  RuntimeResult runtime = ReadViewer(viewerPath);
  if (!runtime.error.empty()) {
    err << "selfdoc: " << runtime.error << "\n";
    return 1;
  }
  WatchSession session(source, std::move(runtime.bytes), err);
  return session.Run(endingSignal);
}

}  // namespace selfdoc::authoring
