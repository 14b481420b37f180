#include "platform/host/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace selfdoc {
namespace {

class DescribedKeys final : public KeySequenceSource {
 public:
  explicit DescribedKeys(const TerminalDescription& terminal) : terminal_(terminal) {}
  std::string SequenceOf(Capability capability) override { return terminal_.String(capability); }

 private:
  const TerminalDescription& terminal_;
};

KeyMap BuildMap(const TerminalDescription& terminal) {
  DescribedKeys keys(terminal);
  return KeyMap::Build(keys);
}

// The Alt keys the viewer has commands for: Alt-C, the next colour scheme.
// Where the terminal holds ESC back, ESC and any other key are Esc and then
// that key.
constexpr std::uint8_t kAltCommands[] = {scan::kAltC};

}  // namespace

TerminalKeys::TerminalKeys(TerminalSession& session, TerminalDisplay& display)
    : session_(session), display_(display), decoder_(BuildMap(session.description()), session.utf8()) {
  if (session.holdsEscape()) decoder_.SplitHeldEscapes({std::begin(kAltCommands), std::end(kAltCommands)});
  // Any character the terminal sends can be typed into a line.
  decoder_.DeliverTextCharacters(true);
}

bool TerminalKeys::Read(int timeoutMs) {
  if (hungUp_) return false;
  pollfd sources[2] = {{session_.inputFd(), POLLIN, 0}, {session_.resizeFd(), POLLIN, 0}};
  const nfds_t count = timeoutMs < 0 && session_.resizeFd() >= 0 ? 2 : 1;
  const int ready = poll(sources, count, timeoutMs);
  if (ready < 0 && errno != EINTR && errno != EAGAIN) hungUp_ = true;
  if (ready <= 0) return false;
  if ((sources[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return false;
  char bytes[4096];
  const ssize_t n = read(session_.inputFd(), bytes, sizeof bytes);
  if (n > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    return true;
  }
  // The terminal is gone (end of input or an error other than a signal).
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) hungUp_ = true;
  return false;
}

std::optional<KeyEvent> TerminalKeys::NextKey() {
  for (;;) {
    if (auto event = decoder_.Next()) return event;
    if (!decoder_.Holding()) return std::nullopt;
    // The rest of a sequence comes at once or not at all.
    if (!Read(session_.escapeDelay())) return decoder_.Next(/*settled=*/true);
  }
}

bool TerminalKeys::KeyWaiting() {
  if (!waiting_.empty() || session_.ResizePending()) return true;
  if (!decoder_.Holding()) Read(0);
  if (auto event = NextKey()) waiting_.push_back(*event);
  return !waiting_.empty();
}

bool TerminalKeys::KeyBuffered() {
  if (!waiting_.empty()) return true;
  if (auto event = decoder_.Next()) waiting_.push_back(*event);
  return !waiting_.empty();
}

KeyEvent TerminalKeys::WaitKey() {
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
    if (auto event = NextKey()) return *event;
    // The terminal is gone and nothing is left to read: end as Ctrl-Break
    // does rather than wait for keys that never come.
    if (hungUp_) return KeyEvent::Break();
    Read(-1);
  }
}

}  // namespace selfdoc
