/*
 * Holds text for the shell and writes it to standard output, as UTF-16 to a console and as
 * unchanged bytes to a pipe or file.
 */
#include "platform/windows/win32_shell_text.h"

#include <windows.h>

#include "platform/windows/win32_text.h"

namespace selfdoc {

bool WriteToStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) {
    // A console takes characters, not the bytes of a code page.
    const std::wstring text = Utf16Of(bytes);
    DWORD written = 0;
    return WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    // One WriteFile may take less than asked; the loop goes on from what was written, at most 1
    // MiB at a time.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(output, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

void Win32ShellText::WriteOut() {
  std::string text;
  for (const char c : held_) {
    // Only a bare LF gets a CR: "a\nb" becomes "a\r\nb", while "a\r\n" stays as it is.
    if (c == '\n' && (text.empty() || text.back() != '\r')) text.push_back('\r');
    text.push_back(c);
  }
  held_.clear();
  WriteToStandardOutput(text);
}

}  // namespace selfdoc
