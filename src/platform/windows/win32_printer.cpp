#include "platform/windows/win32_printer.h"

#include "platform/files.h"
#include "platform/windows/program_search.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

void CloseQuietly(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

bool IsRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Utf16Of(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::string FirstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  if (line[start] == '"') {
    const std::size_t end = line.find('"', start + 1);
    return std::string(line.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
  }
  const std::size_t end = line.find_first_of(" \t", start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

}  // namespace

Win32Printer::Win32Printer(std::optional<std::string> setting, std::string pathVariable, std::string pathExt,
                           std::string commandInterpreter)
    : mayCreate_(setting && !setting->empty()),
      target_(mayCreate_ ? std::move(*setting) : std::string(kDefaultWindowsPrinter)),
      pathVariable_(std::move(pathVariable)),
      pathExt_(std::move(pathExt)),
      commandInterpreter_(std::move(commandInterpreter)) {}

Win32Printer::~Win32Printer() {
  EndRun();
  CloseQuietly(device_);
}

void Win32Printer::Open() {
  if (IsCommand() || device_ != INVALID_HANDLE_VALUE) return;
  device_ = CreateFileW(Utf16Of(target_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        mayCreate_ ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (device_ == INVALID_HANDLE_VALUE) return;
  // A file keeps its text; a device has no end to go to and ignores this.
  SetFilePointerEx(device_, LARGE_INTEGER{}, nullptr, FILE_END);
}

bool Win32Printer::Ready() {
  if (IsCommand()) {
    const std::string program = FirstWord(Command());
    if (program.empty()) return false;
    return FindProgramFile(program, pathVariable_, pathExt_, IsRegularFile).has_value() ||
           IsRegularFile(commandInterpreter_);  // the interpreter's own commands (copy, type)
  }
  return device_ != INVALID_HANDLE_VALUE;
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
  std::wstring line = Utf16Of(QuotedWord(commandInterpreter_) + " /d /c " + std::string(Command()));
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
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
