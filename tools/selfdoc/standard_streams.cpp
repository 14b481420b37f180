#include "selfdoc/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/descriptor_io.h"
#include "selfdoc/quoted_text.h"

namespace selfdoc::authoring {

CheckedOutput::CheckedOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

void CheckedOutput::WriteOut(const char* bytes, std::size_t count) {
  if (error_ == 0 && count > 0) error_ = WriteAll(fd_, bytes, count).error;
}

bool CheckedOutput::Drain() {
  WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
  if (!Drain() || finished_) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize CheckedOutput::xsputn(const char* bytes, std::streamsize count) {
  if (error_ != 0 || finished_) return 0;
  const auto size = static_cast<std::size_t>(count);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), bytes, size);
    pbump(static_cast<int>(count));
    return count;
  }
  // A large piece goes straight out after what is held.
  if (!Drain()) return 0;
  WriteOut(bytes, size);
  return error_ == 0 ? count : 0;
}

int CheckedOutput::sync() { return Drain() ? 0 : -1; }

int CheckedOutput::Finish() {
  if (finished_) return error_;
  Drain();
  finished_ = true;
  // The close tells of a write that the system only now found had failed
  // (a full disk over NFS, for one).
  if (close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
  return error_;
}

QuotedMessages::~QuotedMessages() {
  if (!line_.empty()) WriteLine(false);
}

void QuotedMessages::WriteLine(bool withEnd) {
  std::string text = QuotedForMessage(line_, utf8_);
  if (withEnd) text.push_back('\n');
  line_.clear();
  // Nowhere is left to tell of a message that cannot be written.
  WriteAll(fd_, text.data(), text.size());
}

QuotedMessages::int_type QuotedMessages::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  if (ch == '\n') {
    WriteLine(true);
  } else {
    line_.push_back(ch);
  }
  return c;
}

int QuotedMessages::sync() {
  if (!line_.empty()) WriteLine(false);
  return 0;
}

}  // namespace selfdoc::authoring
