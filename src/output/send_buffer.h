#pragma once
// The output buffer of a file being sent to: bytes are collected and written
// to the file 1024 at a time, and the rest when the file is closed. Where the
// file holds a write back (a pipe whose reader is slow), each write waits
// until it can go through, asking stopWaiting every few milliseconds; when
// that says yes, the bytes are dropped and nothing more is written.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/files.h"

namespace selfdoc {

class SendBuffer {
 public:
  static constexpr std::size_t kSize = 1024;
  static_assert(kSize <= TextFile::kWriteWithoutWaiting, "one write of the buffer never waits once writable");
  static constexpr int kWaitStep = 20;  // milliseconds between the questions

  explicit SendBuffer(std::unique_ptr<TextFile> file, std::function<bool()> stopWaiting = {})
      : file_(std::move(file)), stopWaiting_(std::move(stopWaiting)) {}

  // stopWaiting said yes: nothing more was written.
  bool Stopped() const { return stopped_; }

  // Result code of the write to the file that this put caused (0 when the
  // bytes only went into the buffer). A failed write loses its bytes.
  int Put(std::string_view bytes);
  // Writes what is buffered and closes the file; the first failure of the two.
  int Close();

 private:
  int Flush();

  std::unique_ptr<TextFile> file_;
  std::function<bool()> stopWaiting_;
  bool stopped_ = false;
  std::array<char, kSize> sendBuffer_{};
  std::size_t used_ = 0;
};

}  // namespace selfdoc
