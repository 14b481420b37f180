#include "platform/host/terminal_session.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/host/host_locale.h"

namespace selfdoc {
namespace {

// The one session that signal handlers give back; set while it is open.
std::atomic<TerminalSession*> signalSession{nullptr};
static_assert(std::atomic<TerminalSession*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "the signal handlers read these");

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kDefaultEscapeDelay = 25;  // ms; Esc must feel immediate
constexpr int kMaxEscapeDelay = 50;

int EscapeDelayFromEnvironment() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kDefaultEscapeDelay;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > kMaxEscapeDelay) return kDefaultEscapeDelay;
  return static_cast<int>(value);
}

// NO_COLOR set to anything but the empty string asks for no colour.
bool ColourRefused() {
  const char* text = std::getenv("NO_COLOR");
  return text != nullptr && *text != '\0';
}

void Append(char* buffer, std::size_t capacity, std::size_t& length, const char* text) {
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  const std::size_t n = std::strlen(text);
  if (length + n > capacity) return;
  std::memcpy(buffer + length, text, n);
  length += n;
}

// write() until done or failed; async-signal-safe.
void WriteAll(int fd, const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

const char* Capability(const char* name) {
  // tigetstr takes a non-const name in older headers.
  return tigetstr(const_cast<char*>(name));
}

}  // namespace

TerminalSession::TerminalSession() : TerminalSession(Options{}) {}

TerminalSession::TerminalSession(const Options& options) {
  utf8_ = AdoptLocaleIsUtf8();
  inputFd_ = fileno(options.input);
  outputFd_ = fileno(options.output);
  haveShellModes_ = tcgetattr(inputFd_, &shellModes_) == 0;

  // The window size from the kernel wins over stale LINES and COLUMNS.
  use_tioctl(TRUE);
  const char* type = options.terminalType != nullptr ? options.terminalType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') throw std::runtime_error("TERM is not set; cannot open the terminal");
  screen_ = newterm(type, options.output, options.input);
  if (screen_ == nullptr) throw std::runtime_error(std::string("cannot use the terminal type \"") + type + "\"");
  set_term(screen_);

  escapeDelay_ = EscapeDelayFromEnvironment();
  set_escdelay(escapeDelay_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  idlok(stdscr, TRUE);
  // Finish every update: the screen must show what the grid holds.
  typeahead(-1);

  if (has_colors() && !ColourRefused() && start_color() == OK && COLORS >= 8) {
    depth_ = COLORS >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
    // Pair 0 is the terminal's own colours: what is not the grid (columns
    // right of 80) stays as the terminal shows blanks, and going back to
    // normal after an update costs one "default colours" code.
    use_default_colors();
  }

  active_ = true;
  needsRestore_ = true;
  BuildRestoreBytes();
  handleSignals_ = options.handleSignals;
  if (handleSignals_) InstallSignalHandlers();
}

TerminalSession::~TerminalSession() {
  RestoreTerminal();
  if (handleSignals_) RemoveSignalHandlers();
  if (screen_ != nullptr) delscreen(screen_);
}

void TerminalSession::BuildRestoreBytes() {
  const int next = 1 - currentRestore_.load();
  RestoreBytes& out = restore_[next];
  out.length = 0;
  const std::size_t capacity = sizeof out.bytes;
  Append(out.bytes, capacity, out.length, Capability("sgr0"));
  const char* region = Capability("csr");
  if (region != nullptr && region != reinterpret_cast<const char*>(-1)) {
    Append(out.bytes, capacity, out.length, tiparm(region, 0, LINES - 1));
  }
  Append(out.bytes, capacity, out.length, Capability("cnorm"));
  out.prefixLength = out.length;
  Append(out.bytes, capacity, out.length, Capability("rmkx"));
  Append(out.bytes, capacity, out.length, Capability("rmcup"));
  currentRestore_.store(next);
}

void TerminalSession::SizeChanged() { BuildRestoreBytes(); }

void TerminalSession::RestoreTerminal() {
  if (!active_) return;
  active_ = false;
  if (!needsRestore_.load()) return;  // a signal handler did it
  const RestoreBytes& restore = CurrentRestore();
  WriteAll(outputFd_, restore.bytes, restore.prefixLength);
  curs_set(1);
  endwin();
  needsRestore_ = false;
}

void TerminalSession::Resume() {
  if (active_) return;
  active_ = true;
  needsRestore_ = true;
  ++resumeCount_;
  clearok(curscr, TRUE);
  refresh();
}

void TerminalSession::RestoreFromSignal() noexcept {
  TerminalSession* session = signalSession.load();
  if (session == nullptr || !session->needsRestore_.exchange(false)) return;
  const int saved = errno;
  const RestoreBytes& restore = session->CurrentRestore();
  WriteAll(session->outputFd_, restore.bytes, restore.length);
  if (session->haveShellModes_) tcsetattr(session->inputFd_, TCSANOW, &session->shellModes_);
  errno = saved;
}

void TerminalSession::OnCrashSignal(int signal) {
  RestoreFromSignal();
  // The handler was reset to the default on entry: the raised signal ends the
  // process as the crash would have.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void TerminalSession::OnResizeSignal(int) {
  TerminalSession* session = signalSession.load();
  if (session == nullptr) return;
  const int saved = errno;
  session->resizeNoted_.store(true);
  const char note = 'w';
  [[maybe_unused]] const ssize_t n = write(session->resizePipe_[1], &note, 1);
  errno = saved;
}

void TerminalSession::InstallSignalHandlers() {
  if (pipe(resizePipe_) != 0) throw std::runtime_error("cannot make the resize pipe");
  for (int fd : resizePipe_) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  signalSession.store(this);

  struct sigaction crash {};
  crash.sa_handler = &TerminalSession::OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = static_cast<int>(SA_RESETHAND);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &crash, &oldActions_[i]);

  struct sigaction resize {};
  resize.sa_handler = &TerminalSession::OnResizeSignal;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, &oldActions_[std::size(kCrashSignals)]);
}

void TerminalSession::RemoveSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &oldActions_[i], nullptr);
  sigaction(SIGWINCH, &oldActions_[std::size(kCrashSignals)], nullptr);
  TerminalSession* self = this;
  signalSession.compare_exchange_strong(self, nullptr);
  for (int& fd : resizePipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int TerminalSession::lines() const { return LINES; }
int TerminalSession::columns() const { return COLS; }

bool TerminalSession::ResizePending() const { return resizeNoted_.load(); }

bool TerminalSession::TakeResize() {
  if (resizePipe_[0] < 0 || !resizeNoted_.exchange(false)) return false;
  char drain[64];
  while (read(resizePipe_[0], drain, sizeof drain) > 0) {
  }
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
    // The display writes the cells itself: a stdscr left touched would make
    // the next key read repaint the terminal with ncurses' blank window.
    wnoutrefresh(stdscr);
  }
  SizeChanged();
  return true;
}

}  // namespace selfdoc
