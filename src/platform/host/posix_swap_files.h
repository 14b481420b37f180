#pragma once
// The swap file on the host: created with O_CREAT | O_EXCL | O_NOFOLLOW and
// mode 0600 (no file or link of that name is followed or reused; no one else
// reads it), written and read with plain system calls, fsync'd before the
// program starts. The file stays locked (flock) while its viewer lives, so
// that a file no one holds is known to be left by a viewer that was killed. The path of the file last made is kept in a fixed buffer,
// so that a signal handler can unlink it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/swap_files.h"

namespace selfdoc {

class PosixSwapFiles final : public SwapFiles {
 public:
  PosixSwapFiles() = default;
  PosixSwapFiles(const PosixSwapFiles&) = delete;
  PosixSwapFiles& operator=(const PosixSwapFiles&) = delete;

  std::int64_t FreeSpace(std::string_view path) override;
  std::unique_ptr<SwapFile> Create(std::string_view path) override;
  int Remove(std::unique_ptr<SwapFile> file, std::string_view path) override;
  bool OwnerGone(std::string_view path) override;
  bool Held(std::string_view path) override;
  SignalSafeCall RemovalInSignal() override { return {&UnlinkPending, this}; }

 private:
  static void UnlinkPending(void* self) noexcept;

  static constexpr std::size_t kPathMax = 4096;
  char pendingPath_[kPathMax] = {};
  std::atomic<bool> pending_{false};
};

}  // namespace selfdoc
