#pragma once
// A terminal made of a pipe and a file: ncurses opens it with a named terminal
// type, the test writes key bytes into the pipe and reads back every byte the
// program sent. No tty is needed, so these run anywhere.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/terminal_display.h"
#include "platform/host/terminal_keys.h"
#include "platform/host/terminal_session.h"

namespace selfdoc::testing {

class PipeTerminal {
 public:
  // locale: LC_ALL for the session; noColour sets NO_COLOR; description, when
  // given, stands for the type's terminfo entry; environment: variables for
  // the session (COLORTERM, SELFDOC_COLOURS and STY are unset unless given there).
  using Environment = std::vector<std::pair<std::string, std::string>>;
  explicit PipeTerminal(const char* terminalType, const char* locale = "C.UTF-8", bool noColour = false,
                        bool handleSignals = false, std::optional<TerminalDescription> description = std::nullopt,
                        const Environment& environment = {}) {
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    ::unsetenv("ESCDELAY");
    ::unsetenv("COLORTERM");
    ::unsetenv("SELFDOC_COLOURS");
    ::unsetenv("STY");
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::setenv("LC_ALL", locale, 1);
    if (noColour) {
      ::setenv("NO_COLOR", "1", 1);
    } else {
      ::unsetenv("NO_COLOR");
    }
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    keyWriter_ = fds[1];
    input_ = ::fdopen(fds[0], "r");
    output_ = std::tmpfile();
    if (input_ == nullptr || output_ == nullptr) throw std::runtime_error("terminal files");
    TerminalSession::Options options;
    options.input = input_;
    options.output = output_;
    options.terminalType = terminalType;
    options.handleSignals = handleSignals;
    options.description = std::move(description);
    session = std::make_unique<TerminalSession>(options);
    display = std::make_unique<TerminalDisplay>(*session);
    keys = std::make_unique<TerminalKeys>(*session, *display);
    TakeOutput();  // what ncurses sends on opening
    // The session has read them; they must not reach the next one.
    ::unsetenv("COLORTERM");
    ::unsetenv("SELFDOC_COLOURS");
    ::unsetenv("STY");
  }

  ~PipeTerminal() {
    keys.reset();
    display.reset();
    session.reset();
    CloseKeys();
    std::fclose(input_);
    std::fclose(output_);
  }

  void Type(std::string_view bytes) {
    if (::write(keyWriter_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("typing into the pipe");
    }
  }

  // The terminal hangs up: no more keys will come.
  void CloseKeys() {
    if (keyWriter_ >= 0) ::close(keyWriter_);
    keyWriter_ = -1;
  }

  // Every byte sent to the terminal since the last call.
  std::string TakeOutput() {
    std::fflush(output_);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::pread(fileno(output_), buffer, sizeof buffer, taken_)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      taken_ += n;
    }
    return bytes;
  }

  std::unique_ptr<TerminalSession> session;
  std::unique_ptr<TerminalDisplay> display;
  std::unique_ptr<TerminalKeys> keys;

 private:
  int keyWriter_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  off_t taken_ = 0;
};

}  // namespace selfdoc::testing
