#include "platform/host/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/host/builtin_terminals.h"
#include "platform/host/host_locale.h"
#include "platform/host/terminfo.h"
#include "platform/descriptor_io.h"
#include "platform/signal_actions.h"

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
constexpr int kMaxSize = 9999;  // rows or columns from the environment

// A whole number from low to high in the environment, else otherwise.
int NumberFromEnvironment(const char* name, int low, int high, int otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return otherwise;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < low || value > high) return otherwise;
  return static_cast<int>(value);
}

// NO_COLOR set to anything but the empty string asks for no colour.
bool ColourRefused() {
  const char* text = std::getenv("NO_COLOR");
  return text != nullptr && *text != '\0';
}

bool EnvironmentIs(const char* name, std::string_view value) {
  const char* text = std::getenv(name);
  return text != nullptr && value == text;
}

// The colours shown. A terminal of 256 colours or more, or one that says it
// takes direct colour (COLORTERM=truecolor or 24bit, or an entry of 2^24
// colours), shows the PC's colours exactly, so that a document looks as its
// author made it whatever the terminal's theme; SELFDOC_COLOURS=palette keeps
// the terminal's own sixteen, =exact asks for the exact ones anywhere. Eight
// and sixteen colours use the palette; NO_COLOR is none.
ColourDepth ChooseDepth(const TerminalDescription& description) {
  const int colours = description.Number(Capability::kColors);
  const bool settable = !description.String(Capability::kSetaf).empty() && !description.String(Capability::kSetab).empty();
  if (!settable || colours < 8 || ColourRefused()) return ColourDepth::kMonochrome;
  const ColourDepth palette = colours >= 16 ? ColourDepth::kSixteen : ColourDepth::kEight;
  if (EnvironmentIs("SELFDOC_COLOURS", "palette")) return palette;
  constexpr int kDirectColours = 1 << 24;
  const bool direct =
      EnvironmentIs("COLORTERM", "truecolor") || EnvironmentIs("COLORTERM", "24bit") || colours >= kDirectColours;
  if (direct) return ColourDepth::kExactDirect;
  if (colours >= 256 || EnvironmentIs("SELFDOC_COLOURS", "exact")) return ColourDepth::kExact256;
  return palette;
}

void Append(char* buffer, std::size_t capacity, std::size_t& length, const std::string& text) {
  if (length + text.size() > capacity) return;
  std::memcpy(buffer + length, text.data(), text.size());
  length += text.size();
}

// xterm sends Alt as the eighth bit of the character unless asked for an ESC
// prefix (its private mode 1036), which every other terminal sends anyway.
// Its entries name its eight-bit input mode (1034) as the meta mode: those
// are the terminals that understand the request. Its own setting is saved
// first and given back at the end.
constexpr std::string_view kXtermMetaMode = "\033[?1034h";
constexpr std::string_view kSaveAndSetEscapeAlt = "\033[?1036s\033[?1036h";
constexpr std::string_view kRestoreAlt = "\033[?1036r";

// Reports of presses and the wheel (1000) in the SGR form (1006), which has
// no limit on the column and cannot be mistaken for typed text.
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1000l";

// What a program run from the viewer may have left on that the viewer's
// drawing does not expect, or the shell after it: insert mode, origin mode,
// another character set (G0 and the shift out), autowrap off (every
// terminal family the viewer knows wraps by default), and mouse reports of
// any kind; undone with the standard controls, which a terminal without the
// mode ignores.
constexpr std::string_view kProgramModesOff =
    "\033[4l\033[?6l\033(B\017\033[?7h\033[?1003l\033[?1002l\033[?1000l\033[?1006l\033[?1015l\033[?1005l";

// Raw input as a key reader wants it: every byte as typed, none echoed, no
// signal keys, no flow control, CR not turned into LF; and output bytes sent
// as they are, since the display places every character itself.
termios RawModes(const termios& shell) {
  termios raw = shell;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}


// The terminal's description: the one given, else the type's terminfo entry,
// else the built-in one of its family. A type known nowhere (a new emulator's
// own, as foot's and wezterm's may be) is most likely an emulator that reads
// what every current one does; a dumb terminal says it is none.
TerminalDescription DescriptionOf(const char* type, const std::optional<TerminalDescription>& given, int fd) {
  std::optional<TerminalDescription> description = given;
  if (!description) description = terminfo::Read(type, fd);
  if (!description) description = BuiltInDescription(type);
  const bool dumb = std::string_view(type).starts_with("dumb");
  if (!description && !dumb && (description = AnsiDescription())) {
    std::fprintf(stderr, "Unknown terminal type \"%s\": taken as ANSI (set TERM to choose another).\n", type);
  }
  if (!description) throw std::runtime_error(std::string("cannot use the terminal type \"") + type + "\"");
  return std::move(*description);
}

}  // namespace

TerminalSession::TerminalSession() : TerminalSession(Options{}) {}

TerminalSession::TerminalSession(const Options& options) {
  utf8_ = AdoptLocaleIsUtf8();
  inputFd_ = fileno(options.input);
  outputFd_ = fileno(options.output);
  haveShellModes_ = tcgetattr(inputFd_, &shellModes_) == 0;
  if (haveShellModes_) rawModes_ = RawModes(shellModes_);

  const char* type = options.terminalType != nullptr ? options.terminalType : std::getenv("TERM");
  if (type == nullptr || *type == '\0') throw std::runtime_error("TERM is not set; cannot open the terminal");
  // The terminal's own entry where the machine has one; else the built-in
  // one of its family.
  description_ = DescriptionOf(type, options.description, outputFd_);
  // GNU screen (which names its session in STY) erases in the terminal's
  // default background unless told otherwise, whatever TERM says: readers
  // there often name the outer terminal (xterm-256color, which erases in the
  // colours in force). Blanks written out show right either way.
  const bool insideScreen = std::getenv("STY") != nullptr;
  if (insideScreen) description_.flags.erase(Capability::kBce);
  // Every cell is placed by moving the cursor to it.
  if (description_.String(Capability::kCup).empty()) {
    throw std::runtime_error(std::string("the terminal (TERM=") + type + ") cannot show a full-screen document");
  }
  escapeDelay_ = NumberFromEnvironment("ESCDELAY", 1, kMaxEscapeDelay, kDefaultEscapeDelay);
  MeasureSize();

  depth_ = ChooseDepth(description_);

  const std::string alternateScreen = description_.String(Capability::kSmcup);
  // GNU screen ignores the alternate screen unless its altscreen setting is
  // on, whatever the entry says: there the document may stay on the shell's.
  ownScreen_ = !alternateScreen.empty() && !insideScreen;
  enterBytes_ = alternateScreen + std::string(kProgramModesOff) + description_.String(Capability::kSmkx);
  escapeAlt_ = description_.String(Capability::kSmm) == kXtermMetaMode;
  if (escapeAlt_) enterBytes_ += kSaveAndSetEscapeAlt;
  if (options.mouse) {
    // The entry's own request (XM, a parameter of 1 for on) where it has one.
    const std::string request = description_.String(Capability::kXM);
    mouseOn_ = request.empty() ? std::string(kMouseOn) : terminfo::Expand(request, 1);
    mouseOff_ = request.empty() ? std::string(kMouseOff) : terminfo::Expand(request, 0);
    enterBytes_ += mouseOn_;
    holdsEscape_ = insideScreen;
  }

  BuildRestoreBytes();
  handleSignals_ = options.handleSignals;
  if (handleSignals_) InstallSignalHandlers();
  EnterFullScreen();
}

TerminalSession::~TerminalSession() {
  RestoreTerminal();
  if (handleSignals_) RemoveSignalHandlers();
}

void TerminalSession::EnterFullScreen() {
  active_ = true;
  needsRestore_ = true;
  if (haveShellModes_) tcsetattr(inputFd_, TCSADRAIN, &rawModes_);
  WriteAll(outputFd_, enterBytes_.data(), enterBytes_.size());
}

// The kernel's window size wins; without a window (a pipe), LINES and COLUMNS,
// then the entry's own size.
void TerminalSession::MeasureSize() {
  winsize size{};
  if ((ioctl(outputFd_, TIOCGWINSZ, &size) == 0 || ioctl(inputFd_, TIOCGWINSZ, &size) == 0) && size.ws_row > 0 &&
      size.ws_col > 0) {
    lines_ = size.ws_row;
    columns_ = size.ws_col;
    return;
  }
  auto pick = [](int fromEnvironment, int fromEntry, int otherwise) {
    return fromEnvironment > 0 ? fromEnvironment : fromEntry > 0 ? fromEntry : otherwise;
  };
  lines_ = pick(NumberFromEnvironment("LINES", 1, kMaxSize, 0), description_.Number(Capability::kLines), 24);
  columns_ = pick(NumberFromEnvironment("COLUMNS", 1, kMaxSize, 0), description_.Number(Capability::kCols), 80);
}

void TerminalSession::BuildRestoreBytes() {
  const int next = 1 - currentRestore_.load();
  RestoreBytes& out = restore_[next];
  out.length = 0;
  const std::size_t capacity = sizeof out.bytes;
  Append(out.bytes, capacity, out.length, description_.String(Capability::kSgr0));
  Append(out.bytes, capacity, out.length, std::string(kProgramModesOff));
  Append(out.bytes, capacity, out.length, terminfo::Expand(description_.String(Capability::kCsr), 0, lines_ - 1));
  // Without a screen of its own the document stays on the shell's: it is
  // cleared, and the shell's prompt comes on the last row, as after any
  // output. Where the terminal keeps an alternate screen after all, that is
  // what is cleared.
  if (!ownScreen_) {
    const std::string& clear = description_.String(Capability::kClear);
    const std::string lastRow = terminfo::Expand(description_.String(Capability::kCup), lines_ - 1, 0);
    Append(out.bytes, capacity, out.length, !clear.empty() ? clear + lastRow : lastRow + "\r\n");
  }
  Append(out.bytes, capacity, out.length, description_.String(Capability::kCnorm));
  Append(out.bytes, capacity, out.length, description_.String(Capability::kRmkx));
  Append(out.bytes, capacity, out.length, description_.String(Capability::kRmcup));
  if (escapeAlt_) Append(out.bytes, capacity, out.length, std::string(kRestoreAlt));
  Append(out.bytes, capacity, out.length, mouseOff_);
  currentRestore_.store(next);
}

void TerminalSession::SizeChanged() { BuildRestoreBytes(); }

void TerminalSession::RestoreTerminal() {
  if (!active_) return;
  active_ = false;
  if (!needsRestore_.load()) return;  // a signal handler did it
  const RestoreBytes& restore = CurrentRestore();
  WriteAll(outputFd_, restore.bytes, restore.length);
  if (haveShellModes_) tcsetattr(inputFd_, TCSADRAIN, &shellModes_);
  needsRestore_ = false;
}

// After a program the modes go off on the shell's screen as well (which the
// program runner has cleared: origin mode's reset moves the cursor), so
// that the cursor state the alternate screen keeps, and gives back at the
// end, is a clean one.
void TerminalSession::Resume() {
  if (active_) return;
  ++resumeCount_;
  WriteAll(outputFd_, kProgramModesOff.data(), kProgramModesOff.size());
  EnterFullScreen();
}

bool TerminalSession::GiveBackFromSignal() noexcept {
  if (!needsRestore_.exchange(false)) return false;
  const RestoreBytes& restore = CurrentRestore();
  WriteAll(outputFd_, restore.bytes, restore.length);
  if (haveShellModes_) tcsetattr(inputFd_, TCSANOW, &shellModes_);
  return true;
}

void TerminalSession::TakeBackFromSignal() noexcept {
  if (haveShellModes_) tcsetattr(inputFd_, TCSANOW, &rawModes_);
  WriteAll(outputFd_, enterBytes_.data(), enterBytes_.size());
  needsRestore_.store(true);
}

void TerminalSession::NoteResizeFromSignal() noexcept {
  resizeNoted_.store(true);
  const char note = 'w';
  [[maybe_unused]] const ssize_t n = write(resizePipe_[1], &note, 1);
}

void TerminalSession::RestoreFromSignal() noexcept {
  TerminalSession* session = signalSession.load();
  if (session == nullptr) return;
  const int saved = errno;
  session->GiveBackFromSignal();
  errno = saved;
}

const struct sigaction* TerminalSession::CrashActionBefore(int signal) const noexcept {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) return &oldActions_[i];
  }
  return nullptr;
}

void TerminalSession::OnCrashSignal(int signal) {
  RestoreFromSignal();
  // A handler that was there before (the exit chain's) does the rest of the
  // ending and raises the signal again itself.
  if (const TerminalSession* session = signalSession.load()) {
    const struct sigaction* before = session->CrashActionBefore(signal);
    if (before != nullptr && (before->sa_flags & SA_SIGINFO) == 0 && before->sa_handler != SIG_DFL &&
        before->sa_handler != SIG_IGN) {
      // As that handler's own mask would have it: no other ending signal in between.
      const sigset_t ending = EndingSignalList().Set();
      sigprocmask(SIG_BLOCK, &ending, nullptr);
      before->sa_handler(signal);
    }
  }
  // The handler was reset to the default on entry: the raised signal ends the
  // process as the crash would have.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// SIGWINCH, and SIGCONT: whatever stopped the process, the screen may have
// been drawn over meanwhile, so it is drawn again whole.
void TerminalSession::OnResizeSignal(int) {
  TerminalSession* session = signalSession.load();
  if (session == nullptr) return;
  const int saved = errno;
  session->NoteResizeFromSignal();
  errno = saved;
}

// The terminal goes back to the shell before the process stops, and is taken
// again when it goes on; the key loop then redraws everything as after a
// resize, since the size may have changed in between.
void TerminalSession::OnStopSignal(int signal) {
  TerminalSession* session = signalSession.load();
  const int saved = errno;
  const bool held = session != nullptr && session->GiveBackFromSignal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Stops here; in an orphaned process group, where a stop is refused, it
  // goes on at once.
  raise(signal);
  sigaction(signal, &ours, nullptr);
  if (session != nullptr) {
    if (held) session->TakeBackFromSignal();
    session->NoteResizeFromSignal();
  }
  errno = saved;
}

void TerminalSession::InstallSignalHandlers() {
  static_assert(std::size(kCrashSignals) == kCrashSignalCount);
  // Both ends made non-blocking and closed on exec in the one call.
  if (pipe2(resizePipe_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot make the resize pipe");
  signalSession.store(this);

  struct sigaction crash {};
  crash.sa_handler = &TerminalSession::OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &crash, &oldActions_[i]);

  struct sigaction resize {};
  resize.sa_handler = &TerminalSession::OnResizeSignal;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, &oldActions_[kResizeSlot]);
  sigaction(SIGCONT, &resize, &oldActions_[kContinueSlot]);

  // A stop that the parent chose to ignore (a shell without job control)
  // stays ignored.
  struct sigaction old {};
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
    struct sigaction stop {};
    stop.sa_handler = &TerminalSession::OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaddset(&stop.sa_mask, SIGCONT);  // noted once the terminal is taken again
    stop.sa_flags = SA_RESTART;
    stopHandled_ = sigaction(SIGTSTP, &stop, &oldActions_[kStopSlot]) == 0;
  }
}

void TerminalSession::RemoveSignalHandlers() {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &oldActions_[i], nullptr);
  sigaction(SIGWINCH, &oldActions_[kResizeSlot], nullptr);
  sigaction(SIGCONT, &oldActions_[kContinueSlot], nullptr);
  if (stopHandled_) sigaction(SIGTSTP, &oldActions_[kStopSlot], nullptr);
  stopHandled_ = false;
  TerminalSession* self = this;
  signalSession.compare_exchange_strong(self, nullptr);
  for (int& fd : resizePipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int TerminalSession::lines() const { return lines_; }
int TerminalSession::columns() const { return columns_; }

bool TerminalSession::ResizePending() const { return resizeNoted_.load(); }

bool TerminalSession::TakeResize() {
  if (resizePipe_[0] < 0 || !resizeNoted_.exchange(false)) return false;
  char drain[64];
  while (read(resizePipe_[0], drain, sizeof drain) > 0) {
  }
  MeasureSize();
  SizeChanged();
  return true;
}

}  // namespace selfdoc
