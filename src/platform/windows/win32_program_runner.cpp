/*
 * Runs another program in the console and turns Windows' error numbers and exit codes into the
 * program's own run codes and endings. The calls come in a fixed order: HandOverTerminal restores
 * the shell's console, Run starts the program and waits, PauseOnProgramScreen may hold its last
 * screen until a key, and TakeTerminalBack resumes the session. Run builds the command line,
 * RunAndWait does the Win32 work, and the result splits in two: the error becomes the return
 * value, the exit code goes to lastEnding_.
 */
#include "platform/windows/win32_program_runner.h"

#include <algorithm>

#include "platform/windows/console_key_translate.h"
#include "platform/windows/console_look.h"
#include "platform/windows/command_line.h"
#include "platform/windows/exit_status_text.h"
#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

// Windows has 16-bit wchar_t, so the units copy one to one; the copy is needed only because the
// two string types are distinct.
std::u16string Utf16Text(std::string_view text) {
  const std::wstring wide = Utf16Of(text);
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace

std::string SystemStatusMessage(DWORD status) {
  // Status codes' messages are ntdll's, not the system's error table.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return {};
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, so it must be freed with LocalFree. IGNORE_INSERTS leaves marks such as %1 as they
  // are, since no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, ntdll, status,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? Utf8Of(std::wstring_view(text, length)) : std::string();
  LocalFree(text);
  return message;
}

// The system is asked for a name only when StatusCodeText has words for the code; otherwise the
// ending carries just the number.
ProgramEnding EndingOfExitCode(DWORD code) {
  ProgramEnding ending{static_cast<int>(code), 0, {}, StatusCodeText(code), {}};
  if (!ending.exitStatusText.empty()) ending.exitStatusName = StatusNameOf(SystemStatusMessage(code));
  return ending;
}

// Several errors share one run code; an error without a case is returned under its own number, so
// callers must expect values beyond the named codes.
int RunCodeOfWin32Error(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return run_code::kRan;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return run_code::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return run_code::kAccessDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
      return run_code::kNotEnoughMemory;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_BAD_FORMAT:
      return run_code::kBadFormat;
    default:
      return static_cast<int>(error);
  }
}

DWORD RunAndWait(const std::string& application, const std::string& commandLine, HANDLE input, HANDLE output,
                 DWORD* exitCode) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Handles are inherited only when one is given. STARTF_USESTDHANDLES covers all three at once,
  // so a handle the caller left null is filled with this process's own; standard error follows
  // output when output is given.
  const bool redirected = input != nullptr || output != nullptr;
  if (redirected) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input != nullptr ? input : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output != nullptr ? output : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = output != nullptr ? output : GetStdHandle(STD_ERROR_HANDLE);
  }
  const std::wstring app = Utf16Of(application);
  // CreateProcessW may write into the command line it gets, so this must stay a buffer of our own
  // that can be changed.
  std::wstring line = Utf16Of(commandLine);
  PROCESS_INFORMATION process{};
  // An empty application is passed as null, and Windows then takes the program from the first word
  // of the line.
  if (!CreateProcessW(app.empty() ? nullptr : app.c_str(), line.data(), nullptr, nullptr, redirected ? TRUE : FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return GetLastError();
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  // An exit code that cannot be read is reported as 1, so the caller does not take it for success.
  if (exitCode != nullptr && !GetExitCodeProcess(process.hProcess, exitCode)) *exitCode = 1;
  CloseHandle(process.hProcess);
  return ERROR_SUCCESS;
}

Win32ProgramRunner::Win32ProgramRunner(ConsoleSession& session, Win32ExitWiring& wiring, HANDLE input,
                                       const Environment& environment)
    : session_(session), wiring_(wiring), input_(input), environment_(environment) {}

// Blanks only the visible window, in the shell's own attribute, and leaves the rest of the console
// buffer as it is. Without buffer information nothing is touched.
void Win32ProgramRunner::ClearWindow() {
  ConsoleBufferInfo info;
  if (!session_.api().BufferInfo(info)) return;
  const ConsoleRect& window = info.window;
  const std::vector<ConsoleCell> blank(static_cast<std::size_t>(window.width()) * static_cast<std::size_t>(window.height()),
                                       ConsoleCell{u' ', session_.shellAttribute()});
  session_.WriteCells(window, blank);
  session_.api().SetCursorPosition(window.left, window.top);
}

// Restore comes first because the clearing and the line must land on the shell's screen, not on
// the viewer's.
void Win32ProgramRunner::HandOverTerminal(std::string_view firstLine) {
  session_.Restore();
  ClearWindow();
  session_.api().WriteText(Utf16Text(std::string(firstLine) + "\r\n"));
}

int Win32ProgramRunner::Run(std::string_view path, const std::vector<std::string>& arguments) {
  // The path as the launch found it along the PATH: a program that is not
  // there is told by CreateProcess, not looked for again.
  std::string program(path);
  // The program's own name as Windows writes it: a program that reads its
  // command line itself (the command interpreter does) would take a "/" in
  // it for a switch.
  std::replace(program.begin(), program.end(), '/', '\\');
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // Passed apart from the line, so Windows does not have to guess from the line's words where the
  // program's name ends.
  std::string application = program;
  std::string line = CommandLine(words);
  // The command interpreter reads a batch file's line again by its own rules, so the path and each
  // argument are checked first; one refusal means nothing is started.
  if (IsBatchFile(program)) {
    if (!SafeBatchPath(program) ||
        !std::all_of(arguments.begin(), arguments.end(), [](const std::string& a) { return SafeForBatch(a); })) {
      return run_code::kAccessDenied;
    }
    application = environment_.Variable("ComSpec").value_or("C:\\Windows\\System32\\cmd.exe");
    // With /s the interpreter strips the first and last quote after /c and keeps the rest: /c
    // ""C:\my dir\a.bat" x" runs "C:\my dir\a.bat" x. /d skips the AutoRun commands of the
    // registry.
    line = QuotedWord(application) + " /d /s /c \"" + CommandLine(words) + "\"";
  } else if (IsCommandInterpreter(program)) {
    line = InterpreterCommandLine(program, arguments);
  }
  wiring_.SetProgramRunning(true);
  DWORD code = 0;
  const DWORD error = RunAndWait(application, line, nullptr, nullptr, &code);
  wiring_.SetProgramRunning(false);
  // A program that could not be started leaves the ending of the earlier run in place, so
  // LastEnding belongs to a Run that returned kRan.
  if (error == ERROR_SUCCESS) lastEnding_ = EndingOfExitCode(code);
  return RunCodeOfWin32Error(error);
}

// Centres the text on the window's bottom row, cut to the width: with a width of 80 and 20
// characters, column is 30 and the cells are 30 to 49. Without buffer information it still waits
// for the key.
void Win32ProgramRunner::PauseOnProgramScreen(std::string_view text, TextAttr attr) {
  ConsoleBufferInfo info;
  if (session_.api().BufferInfo(info)) {
    const ConsoleRect& window = info.window;
    const int width = std::min(ScreenGrid::kColumns, window.width());
    const int length = std::min(static_cast<int>(text.size()), width);
    const int column = std::max(0, (width - length) / 2);
    std::vector<ConsoleCell> cells;
    for (int i = 0; i < length; ++i) {
      // Through unsigned char, or a byte such as 0xE9 could be sign-extended to 0xFFE9 instead of
      // 0x00E9.
      cells.push_back(ConsoleCell{static_cast<char16_t>(static_cast<unsigned char>(text[static_cast<std::size_t>(i)])),
                                  ConsoleAttribute(attr, true, false)});
    }
    if (length > 0) {
      session_.WriteCells(
          ConsoleRect{window.left + column, window.bottom, window.left + column + length - 1, window.bottom}, cells);
    }
  }
  ReadOneKey();
}

void Win32ProgramRunner::ReadOneKey() {
  std::uint32_t before = 0;
  const bool haveMode = session_.api().InputMode(before);
  // The other input modes go off, so keys arrive one by one as records and Ctrl-C is a key too.
  // Windows heeds the quick edit bit only together with the extended flags.
  session_.api().SetInputMode(console_mode::kExtendedFlags | (before & console_mode::kQuickEdit));
  // Keys left over from the program must not end the pause before the reader has seen it.
  FlushConsoleInputBuffer(input_);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &read) || read == 0) break;
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    const ConsoleKeyRecord key{k.bKeyDown != 0, 1, k.wVirtualKeyCode, k.wVirtualScanCode,
                               static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
    // Records that TranslateKey makes no key of are read past, and the wait goes on.
    if (TranslateKey(key)) break;
  }
  if (haveMode) session_.api().SetInputMode(before);
}

// What was typed in the meantime is dropped, so that the viewer does not act on it.
void Win32ProgramRunner::TakeTerminalBack() {
  session_.Resume();
  FlushConsoleInputBuffer(input_);
}

}  // namespace selfdoc
