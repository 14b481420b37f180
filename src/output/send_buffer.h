#pragma once
// The output buffer of a file being sent to: bytes are collected and written
// to the file 1024 at a time, and the rest when the file is closed.

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/files.h"

namespace selfdoc {

class SendBuffer {
 public:
  static constexpr std::size_t kSize = 1024;

  explicit SendBuffer(std::unique_ptr<TextFile> file) : file_(std::move(file)) {}

  // Result code of the write to the file that this put caused (0 when the
  // bytes only went into the buffer). A failed write loses its bytes.
  int Put(std::string_view bytes);
  // Writes what is buffered and closes the file; the first failure of the two.
  int Close();

 private:
  int Flush();

  std::unique_ptr<TextFile> file_;
  std::array<char, kSize> sendBuffer_{};
  std::size_t used_ = 0;
};

}  // namespace selfdoc
