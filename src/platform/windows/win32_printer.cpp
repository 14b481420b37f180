#include "platform/windows/win32_printer.h"

#include "platform/files.h"
#include "platform/path_search.h"
#include "platform/windows/command_line.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

void CloseQuietly(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

}  // namespace

// /s with the whole command in quotes: cmd takes off the outer quotes only and
// reads the rest as it stands, so a command that begins with a quoted path
// ("C:\dir (x86)\copyin.exe" "pipe 2.txt") keeps its quotes.
std::string PrinterCommandLine(std::string_view interpreter, std::string_view command) {
  return QuotedWord(interpreter) + " /d /s /c \"" + std::string(command) + "\"";
}

Win32Printer::Win32Printer(std::optional<std::string> setting, std::string pathVariable, std::string pathExt,
                           std::string commandInterpreter)
    : setting_(ReadPrinterSetting(std::move(setting), kDefaultWindowsPrinter)),
      pathVariable_(std::move(pathVariable)),
      pathExt_(std::move(pathExt)),
      commandInterpreter_(std::move(commandInterpreter)) {}

Win32Printer::~Win32Printer() {
  EndRun();
  CloseQuietly(device_);
}

void Win32Printer::Open() {
  if (IsCommand() || device_ != INVALID_HANDLE_VALUE) return;
  device_ = CreateFileW(Utf16Of(setting_.target).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        setting_.configured ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device_ == INVALID_HANDLE_VALUE) return;
  // OPEN_ALWAYS tells a file it found by ERROR_ALREADY_EXISTS; a device is
  // never made.
  created_ = setting_.configured && GetLastError() != ERROR_ALREADY_EXISTS && GetFileType(device_) == FILE_TYPE_DISK;
  // A file keeps its text; a device has no end to go to and ignores this.
  SetFilePointerEx(device_, LARGE_INTEGER{}, nullptr, FILE_END);
}

bool Win32Printer::Ready() {
  if (IsCommand()) return !Command().empty() && ProgramCanBeFound(files_, commandInterpreter_, pathVariable_, pathExt_);
  return device_ != INVALID_HANDLE_VALUE;
}

void Win32Printer::DropIfUnused() {
  if (!created_ || written_ || device_ == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  const bool empty = GetFileSizeEx(device_, &size) && size.QuadPart == 0;
  CloseQuietly(device_);
  if (empty) DeleteFileW(Utf16Of(setting_.target).c_str());
  created_ = false;
}

int Win32Printer::StartRun() {
  runEndStatus_.clear();
  if (!IsCommand()) return device_ != INVALID_HANDLE_VALUE ? kOk : kFileNotOpen;
  EndRun();
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = INVALID_HANDLE_VALUE;
  HANDLE writeEnd = INVALID_HANDLE_VALUE;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return ResultCodeForWin32Error(GetLastError());
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  // What the command says would land on the viewer's screen.
  HANDLE nowhere = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = nowhere;
  startup.hStdError = nowhere;
  const std::wstring application = Utf16Of(commandInterpreter_);
  std::wstring line = Utf16Of(PrinterCommandLine(commandInterpreter_, Command()));
  PROCESS_INFORMATION process{};
  // No console: the command would share the viewer's and read the reader's
  // keys (more, a prompt) from it.
  const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &process);
  const DWORD error = GetLastError();
  CloseHandle(readEnd);
  CloseQuietly(nowhere);
  if (!started) {
    CloseHandle(writeEnd);
    return ResultCodeForWin32Error(error);
  }
  CloseHandle(process.hThread);
  spooler_ = process.hProcess;
  job_ = writeEnd;
  return kOk;
}

int Win32Printer::Write(std::string_view bytes) {
  const HANDLE target = IsCommand() ? job_ : device_;
  if (target == INVALID_HANDLE_VALUE) return kFileNotOpen;
  written_ = written_ || !bytes.empty();
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(target, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20)), &written,
                   nullptr)) {
      return ResultCodeForWin32Error(GetLastError());
    }
    if (written == 0) return kDiskFull;
    bytes.remove_prefix(written);
  }
  return kOk;
}

int Win32Printer::EndRun(const std::function<bool()>& stopWaiting) {
  if (!IsCommand() || spooler_ == nullptr) return kOk;
  CloseQuietly(job_);
  constexpr DWORD kWaitStepMilliseconds = 20;
  while (WaitForSingleObject(spooler_, stopWaiting ? kWaitStepMilliseconds : INFINITE) == WAIT_TIMEOUT) {
    if (!stopWaiting()) continue;
    TerminateProcess(spooler_, 1);
    WaitForSingleObject(spooler_, INFINITE);
    CloseHandle(spooler_);
    spooler_ = nullptr;
    runEndStatus_.clear();
    return kOk;
  }
  DWORD code = 1;
  GetExitCodeProcess(spooler_, &code);
  CloseHandle(spooler_);
  spooler_ = nullptr;
  runEndStatus_ = code == 0 ? std::string() : "exit status " + std::to_string(code);
  return code == 0 ? kOk : kDiskReadError;
}

}  // namespace selfdoc
