/*
 * Gathers bytes into blocks of kSize for the file: Put flushes each time the buffer fills, and
 * Close flushes what is left before it closes and releases the file.
 */
#include "output/send_buffer.h"

#include <algorithm>

namespace selfdoc {

int SendBuffer::Put(std::string_view bytes) {
  int result = kOk;
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), kSize - used_);
    std::copy_n(bytes.data(), take, sendBuffer_.data() + used_);
    used_ += take;
    bytes.remove_prefix(take);
    // 1500 bytes put into an empty buffer write 1024 and leave 476.
    if (used_ == kSize) {
      const int flushed = Flush();
      if (result == kOk) result = flushed;
    }
  }
  return result;
}

int SendBuffer::Flush() {
  if (used_ == 0 || !file_) return file_ ? kOk : kFileNotOpen;
  while (!stopped_ && stopWaiting_ && !file_->WaitUntilWritable(kWaitStep)) stopped_ = stopWaiting_();
  // A stop returns kOk, so a caller has to ask Stopped() to tell it from a write.
  if (stopped_) {
    used_ = 0;
    return kOk;
  }
  const int result = file_->Write(std::string_view(sendBuffer_.data(), used_));
  used_ = 0;
  return result;
}

int SendBuffer::Close() {
  if (!file_) return kFileNotOpen;
  const int flushed = Flush();
  const int closed = file_->Close();
  file_.reset();
  return flushed != kOk ? flushed : closed;
}

}  // namespace selfdoc
