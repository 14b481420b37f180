#pragma once
// The tool's standard output and standard error as stream buffers. Output is
// written with every write checked: the first failure is kept, and nothing
// is written after it. Messages go out a line at a time, each quoted so that
// what they show of a manuscript or a file name reaches the terminal safely.

#include <array>
#include <streambuf>
#include <string>

namespace selfdoc::authoring {

class CheckedOutput final : public std::streambuf {
 public:
  explicit CheckedOutput(int fd);
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  // Writes what is held and closes the descriptor; 0, or the errno value of
  // the first write (or the close) that failed.
  int Finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();
  void WriteOut(const char* bytes, std::size_t count);

  int fd_;
  int error_ = 0;
  bool finished_ = false;
  std::array<char, 64 * 1024> buffer_{};
};

class QuotedMessages final : public std::streambuf {
 public:
  QuotedMessages(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}
  ~QuotedMessages() override;
  QuotedMessages(const QuotedMessages&) = delete;
  QuotedMessages& operator=(const QuotedMessages&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void WriteLine(bool withEnd);

  int fd_;
  bool utf8_;
  std::string line_;
};

}  // namespace selfdoc::authoring
