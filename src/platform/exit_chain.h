#pragma once
// The exit-handler chain: handlers run newest first, each at most once, at a
// normal end, at exit() and when the process is ended by a signal. The host
// backend connects the chain to atexit and to SIGTERM, SIGHUP and SIGINT.

#include <functional>
#include <vector>

namespace selfdoc {

class ExitChain {
 public:
  using Handler = std::function<void()>;

  // Registers a handler; it runs before every handler registered earlier.
  void Push(Handler handler) { handlers_.push_back(std::move(handler)); }

  // Runs every handler not yet run, newest first. Safe to call more than once.
  void RunAll() {
    while (!handlers_.empty()) {
      Handler handler = std::move(handlers_.back());
      handlers_.pop_back();
      if (handler) handler();
    }
  }

  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace selfdoc
