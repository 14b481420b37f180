#include "platform/windows/win32_process.h"

#include <cstdlib>
#include <stdexcept>

namespace selfdoc {

namespace {

// What the control thread and the crash filter reach: set once by the wiring.
std::atomic<ExitChain*> activeChain{nullptr};
std::atomic<Win32ExitWiring::Restore> activeRestore{nullptr};
std::atomic<HANDLE> activeBreakEvent{nullptr};
std::atomic<bool> breakNoted{false};
std::atomic<bool> programRunning{false};
std::atomic<bool> atexitRegistered{false};

// The exit code of a console program ended by its window's closing.
constexpr UINT kClosedExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT

void RunActiveChain() {
  if (ExitChain* chain = activeChain.exchange(nullptr)) chain->RunAll();
}

void OnExit() { RunActiveChain(); }

void RestoreConsole() {
  if (const Win32ExitWiring::Restore restore = activeRestore.load()) restore();
}

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:  // a key where the console sends it as one; some send the event
    case CTRL_BREAK_EVENT:
      if (!programRunning.load()) {
        breakNoted = true;
        if (HANDLE wake = activeBreakEvent.load()) SetEvent(wake);
      }
      return TRUE;
    default:
      // The window closes, or the session ends: the console first, then
      // what must not be left behind (the swap file), then the end, before
      // the system's time for the handler runs out.
      RestoreConsole();
      if (ExitChain* chain = activeChain.exchange(nullptr)) chain->RunSignalSafe();
      TerminateProcess(GetCurrentProcess(), kClosedExitCode);
      return TRUE;
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  RestoreConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

Win32ExitWiring::Win32ExitWiring(ExitChain& chain, Restore restore)
    : breakEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  ExitChain* expected = nullptr;
  if (!activeChain.compare_exchange_strong(expected, &chain)) {
    throw std::logic_error("the exit chain is already wired to the process");
  }
  activeRestore = restore;
  activeBreakEvent = breakEvent_;
  if (!atexitRegistered.exchange(true)) std::atexit(OnExit);
  SetConsoleCtrlHandler(OnControl, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
}

Win32ExitWiring::~Win32ExitWiring() {
  RunActiveChain();
  SetUnhandledExceptionFilter(nullptr);
  SetConsoleCtrlHandler(OnControl, FALSE);
  activeRestore = nullptr;
  activeBreakEvent = nullptr;
  if (breakEvent_ != nullptr) CloseHandle(breakEvent_);
}

bool Win32ExitWiring::TakeBreak() {
  if (!breakNoted.exchange(false)) return false;
  ResetEvent(breakEvent_);
  return true;
}

bool Win32ExitWiring::BreakPending() const { return breakNoted.load(); }

void Win32ExitWiring::SetProgramRunning(bool running) { programRunning = running; }

void Win32Process::Exit(int code) {
  chain_.RunAll();
  std::exit(code);
}

void Win32Process::ExitAtOnce(int code) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  std::abort();
}

void Win32Process::Suspend() {
  if (onSuspend_) onSuspend_();
}

}  // namespace selfdoc
