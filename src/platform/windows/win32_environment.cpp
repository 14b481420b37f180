/*
 * Answers questions about the process's surroundings through Win32 wide-character calls and hands
 * the results on as UTF-8. The parameters are split once, in the constructor, and kept; variables,
 * the program's directory and the temporary directory are asked for anew on each call.
 */
#include "platform/windows/win32_environment.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/win32_text.h"

namespace selfdoc {

std::optional<std::string> OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A length equal to the buffer's size means the path was cut off, so the buffer doubles, from
    // 260 up to 33280 characters, before giving up.
    if (length < path.size()) {
      path.resize(length);
      return Utf8Of(path);
    }
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
}

Win32Environment::Win32Environment() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return;
  // Word 0 is the program's own name, not a parameter.
  for (int i = 1; i < count; ++i) parameters_.push_back(Utf8Of(words[i]));
  LocalFree(words);
}

std::optional<std::string> Win32Environment::Variable(std::string_view name) const {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
  const std::wstring wide = Utf16Of(name);
  // Cleared first because a zero length is judged by the last error, and a stale one could make a
  // variable look missing.
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (length == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(length, L'\0');
  // The first call counted the terminating null and this one does not: "abc" gives 4, then 3.
  const DWORD used = GetEnvironmentVariableW(wide.c_str(), value.data(), length);
  value.resize(used);
  return Utf8Of(value);
}

std::optional<std::string> Win32Environment::ProgramDirectory() const {
  const std::optional<std::string> executable = OwnExecutablePath();
  if (!executable) return std::nullopt;
  const std::size_t separator = executable->find_last_of("\\/");
  if (separator == std::string::npos) return std::nullopt;
  return executable->substr(0, separator);
}

std::optional<std::string> Win32Environment::TemporaryDirectory() const {
  wchar_t path[MAX_PATH + 2] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH + 1) return std::nullopt;
  // Trailing separators go, but three characters stay, because "C:" without its backslash would
  // mean the drive's current directory.
  std::wstring directory(path, length);
  while (directory.size() > 3 && (directory.back() == L'\\' || directory.back() == L'/')) directory.pop_back();
  return Utf8Of(directory);
}

std::vector<std::string> Win32Environment::TemporaryPlaces() const {
  std::optional<std::string> temporary = TemporaryDirectory();
  if (!temporary) return {};
  return {std::move(*temporary)};
}

}  // namespace selfdoc
