#pragma once
// The console calls on the real console of the process: its standard
// handles, or CONIN$ and CONOUT$ where those are redirected.

#include <windows.h>

#include "platform/windows/console_api.h"
#include "platform/windows/console_look.h"

namespace selfdoc {

class Win32ConsoleApi final : public ConsoleApi {
 public:
  Win32ConsoleApi(HANDLE input, HANDLE output) : input_(input), output_(output) {}

  bool BufferInfo(ConsoleBufferInfo& info) override;
  bool ReadCells(const ConsoleRect& area, std::vector<ConsoleCell>& cells) override;
  bool WriteCells(const ConsoleRect& area, const std::vector<ConsoleCell>& cells) override;
  bool SetCursorPosition(int x, int y) override;
  bool CursorInfo(ConsoleCursorInfo& info) override;
  bool SetCursorInfo(const ConsoleCursorInfo& info) override;
  bool SetTextAttribute(std::uint16_t attr) override;
  bool SetWindow(const ConsoleRect& window) override;
  bool InputMode(std::uint32_t& mode) override;
  bool SetInputMode(std::uint32_t mode) override;
  bool OutputMode(std::uint32_t& mode) override;
  bool SetOutputMode(std::uint32_t mode) override;
  std::u16string Title() override;
  bool SetTitle(const std::u16string& title) override;
  bool WriteText(const std::u16string& text) override;

  HANDLE input() const { return input_; }
  HANDLE output() const { return output_; }

 private:
  HANDLE input_;
  HANDLE output_;
};

// What the console tells of its font and output code page; windowsTerminal:
// the console is Windows Terminal's (WT_SESSION set). A console that tells
// nothing is taken as TrueType under code page 437.
ConsoleFacts Win32ConsoleFacts(HANDLE output, bool windowsTerminal);

}  // namespace selfdoc
