#include "platform/host/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <poll.h>

#include <cerrno>

namespace selfdoc {
namespace {

// Key codes for the fallback sequences this terminal's entry does not know.
// ncurses numbers the entry's own extended keys upwards from KEY_MAX + 1, so
// ours start well above and skip any code it has taken.
constexpr int kFirstOwnCode = 0x2000;

class TerminfoResolver final : public KeyCodeResolver {
 public:
  int CodeForCapability(const char* capability) override {
    const char* sequence = tigetstr(const_cast<char*>(capability));
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1) || *sequence == '\0') return 0;
    return std::max(key_defined(sequence), 0);
  }

  int CodeForSequence(const char* sequence) override {
    const int code = key_defined(sequence);
    if (code > 0) return code;
    if (code < 0) return 0;  // clashes with a longer or shorter known sequence
    while (has_key(nextCode_)) ++nextCode_;
    if (define_key(sequence, nextCode_) != OK) return 0;
    return nextCode_++;
  }

 private:
  int nextCode_ = kFirstOwnCode;
};

// ncurses' decoded input, without waiting for the first key.
class CursesInput final : public RawKeyInput {
 public:
  std::optional<RawKey> Next() override {
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    if (kind == ERR) return std::nullopt;
    return RawKey{kind == KEY_CODE_YES, static_cast<std::uint32_t>(value)};
  }
};

KeyMap BuildMap() {
  TerminfoResolver resolver;
  return KeyMap::Build(resolver);
}

}  // namespace

TerminalKeys::TerminalKeys(TerminalSession& session, TerminalDisplay& display)
    : session_(session), display_(display), decoder_(BuildMap()) {}

std::optional<KeyEvent> TerminalKeys::ReadWaiting() {
  CursesInput input;
  return decoder_.Decode(input);
}

bool TerminalKeys::KeyWaiting() {
  if (!waiting_.empty() || session_.ResizePending()) return true;
  if (auto event = ReadWaiting()) {
    waiting_.push_back(*event);
    return true;
  }
  return false;
}

KeyEvent TerminalKeys::WaitKey() {
  bool hungUp = false;
  for (;;) {
    if (!waiting_.empty()) {
      const KeyEvent event = waiting_.front();
      waiting_.pop_front();
      return event;
    }
    if (session_.TakeResize()) {
      display_.Resized();
      return KeyEvent::Resize();
    }
    // ncurses may hold keys it has read already; take those before waiting.
    if (auto event = ReadWaiting()) return *event;
    // The terminal is gone and nothing is left to read: end as Ctrl-Break
    // does rather than wait for keys that never come.
    if (hungUp) return KeyEvent::Break();
    pollfd sources[2] = {{session_.inputFd(), POLLIN, 0}, {session_.resizeFd(), POLLIN, 0}};
    const nfds_t count = session_.resizeFd() >= 0 ? 2 : 1;
    if (poll(sources, count, -1) < 0) {
      if (errno != EINTR) hungUp = true;
      continue;
    }
    hungUp = (sources[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
}

}  // namespace selfdoc
