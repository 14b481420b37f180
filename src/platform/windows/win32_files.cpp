/*
 * Gives the program its text files, directory queries and path lookups on top of Win32 handles.
 * Create, OpenAppend and OpenRead go through one Open, which refuses directories and devices
 * before it hands out a Win32TextFile that owns the handle. OpenAppendText first trims an
 * end-of-file mark and then takes the same way. Failures come back as result codes translated from
 * the last Win32 error, so that error has to be read before another system call can change it.
 */
#include "platform/windows/win32_files.h"

#include <windows.h>

#include <vector>

#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

constexpr char kEndOfFileMark = 0x1A;  // Ctrl-Z

// If either conversion fails the result is a default DateTime, so FindFirst can still report the
// file's name and size.
DateTime LocalDate(const FILETIME& when) {
  FILETIME local{};
  SYSTEMTIME parts{};
  if (!FileTimeToLocalFileTime(&when, &local) || !FileTimeToSystemTime(&local, &parts)) return DateTime{};
  return DateTime{parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond};
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all its bits set, so without the first test a missing path would
  // pass for a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Call it straight after the failed call, before a CloseHandle or other API call can replace the
// thread's last error.
int LastResult() { return ResultCodeForWin32Error(GetLastError()); }

// A name the system takes for a device, not a file: a reserved name (CON,
// NUL, AUX, COM1... with an extension too, on the Windows versions that
// reserve those) or a path in the device namespace (\\.\). The system's own
// full path tells, whichever rule the version has.
bool NamesADevice(const std::wstring& name) {
  constexpr std::wstring_view kDevices = L"\\\\.\\";
  if (std::wstring_view(name).starts_with(kDevices)) return true;
  wchar_t full[16];
  const DWORD length = GetFullPathNameW(name.c_str(), 16, full, nullptr);
  // When the buffer is too small the call returns the size it needs, so a long ordinary path fails
  // the test against 16 and counts as no device; \\.\NUL has 7 characters and fits.
  return length > 0 && length < 16 && std::wstring_view(full, length).starts_with(kDevices);
}

// Takes the text from the last dot, puts its ASCII letters in upper case and compares it whole:
// "setup.v2.exe" is looked up as ".EXE". A name without a dot is no program.
bool IsProgramName(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // The system's own program extensions (those of PATHEXT's default).
  for (const std::string& program : kWindowsPathRules.ProgramFileNames("", std::nullopt)) {
    if (extension == program) return true;
  }
  return false;
}

// A text file open in one direction, fixed at construction. It owns the handle: Close or the
// destructor closes it, and INVALID_HANDLE_VALUE marks it as closed. Reading goes through buffer_,
// where start_ is the next unread byte; writing is unbuffered.
class Win32TextFile final : public TextFile {
 public:
  Win32TextFile(HANDLE handle, bool forInput) : handle_(handle), forInput_(forInput) {}
  ~Win32TextFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Win32TextFile(const Win32TextFile&) = delete;
  Win32TextFile& operator=(const Win32TextFile&) = delete;

  int ReadLine(std::string& line) override {
    line.clear();
    if (handle_ == INVALID_HANDLE_VALUE) return kFileNotOpen;
    if (!forInput_) return kFileNotOpenForInput;
    for (;;) {
      // The end of the file also ends a line, so a last line without a line feed is still
      // returned. At the very end that gives an empty line with kOk, the same as a blank line;
      // AtEnd tells the two apart.
      if (start_ == buffer_.size() && !Fill()) return readError_ ? kDiskReadError : kOk;
      const char c = buffer_[start_++];
      if (c == '\n') break;
      line.push_back(c);
    }
    // One CR before the line feed is dropped, so CR LF and bare LF files read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return kOk;
  }

  bool AtEnd() override {
    if (handle_ == INVALID_HANDLE_VALUE || !forInput_) return true;
    // May read ahead to find out; the bytes stay in buffer_ for the next ReadLine.
    return start_ == buffer_.size() && !Fill();
  }

  int Write(std::string_view text) override {
    if (handle_ == INVALID_HANDLE_VALUE) return kFileNotOpen;
    if (forInput_) return kFileNotOpenForOutput;
    while (!text.empty()) {
      DWORD written = 0;
      // WriteFile takes a 32-bit length, so long text goes out in pieces of at most 1,048,576
      // bytes: 3,000,000 bytes take two full pieces and one of 902,848.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 20));
      if (!WriteFile(handle_, text.data(), chunk, &written, nullptr)) return LastResult();
      // A write that succeeds but takes no bytes would keep this loop running for ever.
      if (written == 0) return kDiskFull;
      text.remove_prefix(written);
    }
    return kOk;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return kFileNotOpen;
    const BOOL closed = CloseHandle(handle_);
    // Cleared even when closing failed, so that the destructor does not close the handle again; a
    // second Close returns kFileNotOpen.
    handle_ = INVALID_HANDLE_VALUE;
    return closed ? kOk : LastResult();
  }

 private:
  // Replaces the whole buffer, so call it only when start_ has reached the end, or unread bytes
  // are lost. False means end of file or a failed read; readError_ tells which.
  bool Fill() {
    buffer_.resize(4096);
    DWORD read = 0;
    if (!ReadFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &read, nullptr)) {
      readError_ = true;
      read = 0;
    }
    buffer_.resize(read);
    start_ = 0;
    return read > 0;
  }

  HANDLE handle_;
  bool forInput_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool readError_ = false;
};

enum class Way { kCreate, kAppend, kRead };

// On failure file is left empty, since it is reset before anything is checked.
int Open(std::string_view path, Way way, std::unique_ptr<TextFile>& file) {
  file.reset();
  if (path.empty()) return kFileNotFound;
  const std::wstring name = Utf16Of(path);
  // A device is no text file: writing to NUL would say it succeeded and keep
  // nothing, to CON would write over the viewer's screen, and reading either
  // would wait for keys.
  if (IsDirectory(name) || NamesADevice(name)) return kAccessDenied;
  // Append access without general write access makes the system put each write at the end of the
  // file, so no seek is needed.
  const DWORD access = way == Way::kRead ? GENERIC_READ : way == Way::kAppend ? FILE_APPEND_DATA : GENERIC_WRITE;
  // Reading needs an existing file, appending makes a missing one, and creating empties one that
  // is there.
  const DWORD disposition = way == Way::kRead ? OPEN_EXISTING : way == Way::kAppend ? OPEN_ALWAYS : CREATE_ALWAYS;
  const HANDLE handle = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastResult();
  // Catches a character device that the name alone did not give away. No Win32TextFile owns the
  // handle yet, so it is closed here.
  if (GetFileType(handle) == FILE_TYPE_CHAR) {
    CloseHandle(handle);
    return kAccessDenied;
  }
  file = std::make_unique<Win32TextFile>(handle, way == Way::kRead);
  return kOk;
}

}  // namespace

int ResultCodeForWin32Error(std::uint32_t error) {
  switch (error) {
    case ERROR_SUCCESS:
      return kOk;
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
      return kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kDiskFull;
    case ERROR_INVALID_HANDLE:
      return kInvalidHandle;
    // Any error not listed above ends up here, whether it came from reading or not.
    default:
      return kDiskReadError;
  }
}

int Win32FileSystem::Create(std::string_view path, std::unique_ptr<TextFile>& file) {
  return Open(path, Way::kCreate, file);
}

int Win32FileSystem::OpenAppend(std::string_view path, std::unique_ptr<TextFile>& file) {
  return Open(path, Way::kAppend, file);
}

int Win32FileSystem::OpenRead(std::string_view path, std::unique_ptr<TextFile>& file) {
  return Open(path, Way::kRead, file);
}

// Opens for appending after removing one Ctrl-Z from the end, so that new text does not land
// behind the mark. textLength is the length without it, and 0 for a missing or empty file, which
// goes straight to Open.
int Win32FileSystem::OpenAppendText(std::string_view path, std::unique_ptr<TextFile>& file,
                                    std::uint64_t& textLength) {
  file.reset();
  textLength = 0;
  if (NamesADevice(Utf16Of(path))) return kAccessDenied;
  if (const std::optional<FileEntry> entry = FindFirst(path); entry && entry->isRegularFile && entry->size > 0) {
    textLength = entry->size;
    const HANDLE handle = CreateFileW(Utf16Of(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastResult();
    LARGE_INTEGER last{};
    // Offset of the last byte: in a 100-byte file it is 99, which is also the new length if that
    // byte is the mark.
    last.QuadPart = static_cast<LONGLONG>(entry->size - 1);
    char c = 0;
    DWORD read = 0;
    bool cut = true;
    if (SetFilePointerEx(handle, last, nullptr, FILE_BEGIN) && ReadFile(handle, &c, 1, &read, nullptr) && read == 1 &&
        c == kEndOfFileMark) {
      // The read moved the file pointer past the mark, so it has to go back before the end is set
      // there.
      cut = SetFilePointerEx(handle, last, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
      if (cut) --textLength;
    }
    const int result = cut ? kOk : LastResult();
    // This handle shares the file for reading only, so Open below would meet a sharing violation
    // if it were still open.
    CloseHandle(handle);
    if (result != kOk) return result;
  }
  return Open(path, Way::kAppend, file);
}

// The file must exist. A length beyond its present size makes it longer, because SetEndOfFile
// works in both directions.
int Win32FileSystem::Truncate(std::string_view path, std::uint64_t length) {
  if (path.empty()) return kFileNotFound;
  const std::wstring name = Utf16Of(path);
  if (IsDirectory(name)) return kAccessDenied;
  const HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastResult();
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  const bool cut = SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
  // Taken before CloseHandle, which may change the last error.
  const int result = cut ? kOk : LastResult();
  CloseHandle(handle);
  return result;
}

int Win32FileSystem::Delete(std::string_view path) {
  if (path.empty()) return kFileNotFound;
  const std::wstring name = Utf16Of(path);
  if (IsDirectory(name)) return kAccessDenied;
  return DeleteFileW(name.c_str()) ? kOk : LastResult();
}

// The console (CON, CONOUT$ and their other spellings): a character device
// that has a console mode.
bool Win32FileSystem::IsTerminal(std::string_view path) {
  if (path.empty()) return false;
  const HANDLE handle = CreateFileW(Utf16Of(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  // NUL is a character device too; only a console answers GetConsoleMode.
  const bool console = GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
  CloseHandle(handle);
  return console;
}

std::optional<FileEntry> Win32FileSystem::FindFirst(std::string_view path) {
  if (path.empty()) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Utf16Of(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FileEntry entry;
  // The colon counts as a separator, so "C:notes.txt" gives the name "notes.txt"; a path that ends
  // in a separator gives an empty name.
  const std::size_t separator = path.find_last_of("/\\:");
  entry.name = std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
  // The size comes in two 32-bit halves: high 1 and low 1,073,741,824 make 5,368,709,120 bytes.
  entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  entry.modified = LocalDate(data.ftLastWriteTime);
  entry.isRegularFile = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  // Windows runs a file by its extension.
  entry.executable = entry.isRegularFile && IsProgramName(entry.name);
  return entry;
}

std::string Win32FileSystem::CurrentDirectory() {
  // With no buffer the call returns the size including the closing null, and the second call the
  // length without it: 8, then 7 for "C:\docs". The resize drops the null.
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return ".";
  std::wstring directory(length, L'\0');
  const DWORD used = GetCurrentDirectoryW(length, directory.data());
  directory.resize(used);
  return Utf8Of(directory);
}

int Win32FileSystem::ChangeDirectory(std::string_view path) {
  if (path.empty()) return kPathNotFound;
  if (SetCurrentDirectoryW(Utf16Of(path).c_str())) return kOk;
  const int result = LastResult();
  // For a directory, a missing last part is reported as a missing path, not a missing file.
  return result == kFileNotFound ? kPathNotFound : result;
}

// Works on the name alone, so the file need not exist; an empty name gives the current directory,
// and a name the system cannot resolve comes back unchanged.
std::string Win32FileSystem::FullPath(std::string_view name) {
  if (name.empty()) return CurrentDirectory();
  const std::wstring wide = Utf16Of(name);
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return std::string(name);
  std::wstring full(length, L'\0');
  const DWORD used = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(used);
  return Utf8Of(full);
}

}  // namespace selfdoc
