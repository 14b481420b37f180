#pragma once
// The swap file on Windows: a temporary file created only where no file has
// its name, opened for this process alone (no sharing) and marked to be
// deleted when its handle closes, so that the system removes it at every
// end, a crash included. The handle of the file made last is kept for the
// control handler, which closes it when the window closes.

#include <windows.h>

#include <atomic>

#include "platform/swap_files.h"

namespace selfdoc {

class Win32SwapFiles final : public SwapFiles {
 public:
  Win32SwapFiles() = default;
  Win32SwapFiles(const Win32SwapFiles&) = delete;
  Win32SwapFiles& operator=(const Win32SwapFiles&) = delete;

  std::int64_t FreeSpace(std::string_view path) override;
  std::unique_ptr<SwapFile> Create(std::string_view path) override;
  int Remove(std::unique_ptr<SwapFile> file, std::string_view path) override;
  // Only a viewer that holds its swap file open keeps others out of it (it
  // shares it with no one): a file that opens for this process alone is held
  // by no one.
  bool OwnerGone(std::string_view path) override;
  bool Held(std::string_view path) override;
  SignalSafeCall RemovalInSignal() override { return {&ClosePending, this}; }

 private:
  static void ClosePending(void* self) noexcept;
  std::atomic<HANDLE> pending_{nullptr};
  friend class Win32SwapFile;
};

}  // namespace selfdoc
