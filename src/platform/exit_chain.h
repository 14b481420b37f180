#pragma once
// The exit-handler chain: handlers run newest first, each at most once, at a
// normal end and at exit(). When a signal ends the process, only the handlers
// pushed as safe in a signal run: a plain function and a context prepared in
// advance, that calls nothing but async-signal-safe functions (an unlink of a
// prepared path, a write of prepared bytes) and allocates nothing. Everything
// else (stdio, the allocator, locks) would be undefined inside a signal handler.
// The host backend connects the chain to atexit and to SIGTERM, SIGHUP and SIGINT.

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

namespace selfdoc {

class ExitChain {
 public:
  using Handler = std::function<void()>;
  using SignalSafeHandler = void (*)(void* context) noexcept;
  // Signal-safe handlers live in a fixed table, so that the signal path reads
  // no memory that a Push could be moving.
  static constexpr std::size_t kSignalSafeCapacity = 8;

  ExitChain() = default;
  ExitChain(const ExitChain&) = delete;
  ExitChain& operator=(const ExitChain&) = delete;

  // Registers a handler that runs at a normal end or at exit() only, before
  // every handler registered earlier.
  void Push(Handler handler) { entries_.push_back(Entry{std::move(handler), kNoSlot}); }

  // Registers a handler that also runs when a signal ends the process; context
  // must live until the process ends. More than kSignalSafeCapacity in the life
  // of the chain is a programming error.
  void PushSignalSafe(SignalSafeHandler handler, void* context) {
    const std::size_t slot = signalSafeCount_.load();
    if (slot == kSignalSafeCapacity) throw std::length_error("too many signal-safe exit handlers");
    signalSafe_[slot].handler = handler;
    signalSafe_[slot].context = context;
    entries_.push_back(Entry{nullptr, slot});
    // Published last: a signal sees the slot whole or not at all.
    signalSafeCount_.store(slot + 1);
  }

  // Runs every handler not yet run, newest first. Safe to call more than once.
  void RunAll() {
    while (!entries_.empty()) {
      Entry entry = std::move(entries_.back());
      entries_.pop_back();
      if (entry.slot != kNoSlot) {
        RunSlot(entry.slot);
      } else if (entry.handler) {
        entry.handler();
      }
    }
  }

  // From a signal handler: runs the signal-safe handlers not yet run, newest
  // first, and nothing else. Async-signal-safe.
  void RunSignalSafe() noexcept {
    for (std::size_t slot = signalSafeCount_.load(); slot > 0; --slot) RunSlot(slot - 1);
  }

  bool empty() const { return entries_.empty(); }

 private:
  static constexpr std::size_t kNoSlot = kSignalSafeCapacity;

  struct Entry {
    Handler handler;
    std::size_t slot;  // kNoSlot for an ordinary handler
  };
  struct SignalSafeSlot {
    SignalSafeHandler handler = nullptr;
    void* context = nullptr;
    std::atomic<bool> ran{false};
  };
  static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
                "the signal path needs lock-free atomics");

  void RunSlot(std::size_t slot) noexcept {
    SignalSafeSlot& entry = signalSafe_[slot];
    if (!entry.ran.exchange(true) && entry.handler != nullptr) entry.handler(entry.context);
  }

  std::vector<Entry> entries_;
  SignalSafeSlot signalSafe_[kSignalSafeCapacity];
  std::atomic<std::size_t> signalSafeCount_{0};
};

}  // namespace selfdoc
