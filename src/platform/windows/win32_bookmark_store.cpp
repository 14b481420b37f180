/*
 * Keeps the bookmark list in one small file, read whole and replaced whole. Reading passes the
 * file's text to the list parser and turns every failure into an empty list. Writing makes the
 * folder, fills a temporary file beside the target, flushes and closes it, and only then moves it
 * over the old file, so the order of those steps is what protects the previous bookmarks.
 */
#include "platform/windows/win32_bookmark_store.h"

#include <windows.h>

#include "platform/windows/win32_text.h"

namespace selfdoc {

namespace {

std::wstring DirectoryOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

std::string ReadSmallFile(const std::wstring& path) {
  // Writers are not shared with: a file that another handle holds open for writing fails to open
  // here and so reads as empty.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    text.append(buffer, read);
    if (text.size() > kMaxBookmarkFileSize) break;  // not ours: the parse refuses it
  }
  CloseHandle(file);
  return text;
}

// The directory and every one above it that is missing.
bool MakeDirectories(const std::wstring& directory) {
  // Tries the deepest directory first and climbs only when its parent is missing; the parents are
  // then made on the way back. For C:\a\b with no C:\a, the first call fails, C:\a is made, and
  // the last line makes b.
  if (CreateDirectoryW(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
  if (GetLastError() != ERROR_PATH_NOT_FOUND) return false;
  const std::wstring parent = DirectoryOf(directory);
  if (parent == directory || parent == L"." || parent.empty() || !MakeDirectories(parent)) return false;
  // Another process may have made the directory in the meantime, which counts as success.
  return CreateDirectoryW(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A temporary file beside path that no other document's write shares: two
// documents that close together each write their own, and each move is whole.
HANDLE CreateTemporaryBeside(const std::wstring& path, std::wstring& temporary) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Process id and serial give names such as bookmarks.1234-1.new. CREATE_NEW refuses a name
    // left over from an earlier run, and the next serial is tried; any other error ends the
    // attempts at once.
    temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial) + L".new";
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::optional<std::string> WindowsBookmarkFilePath(const std::optional<std::string>& stateSetting,
                                                   const std::optional<std::string>& localAppData) {
  if (stateSetting && *stateSetting == "off") return std::nullopt;
  if (!localAppData || localAppData->empty()) return std::nullopt;
  return *localAppData + "\\selfdoc\\bookmarks";
}

std::vector<BookmarkEntry> Win32BookmarkStore::Read() const {
  if (!path_) return {};
  return ParseBookmarkList(ReadSmallFile(Utf16Of(*path_))).value_or(std::vector<BookmarkEntry>{});
}

bool Win32BookmarkStore::Write(const std::vector<BookmarkEntry>& entries) const {
  // Unlike Read, this uses path_ unchecked: HasFile() must be true.
  const std::wstring path = Utf16Of(*path_);
  if (!MakeDirectories(DirectoryOf(path))) return false;
  const std::string text = FormatBookmarkList(entries);
  std::wstring temporary;
  const HANDLE file = CreateTemporaryBeside(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size() &&
               FlushFileBuffers(file);
  // CloseHandle stands first so that it runs even after a failed write. The handle shares nothing,
  // so the file could not be moved or deleted while it is open.
  whole = CloseHandle(file) && whole;
  if (!whole || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace selfdoc
