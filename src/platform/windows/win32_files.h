#pragma once
// Files and directories through the Win32 API: names are UTF-8 in the
// program and UTF-16 in every call, so that any name the reader's system
// allows can be read and written. Text goes out as the callers give it
// (their line ends are CR LF). A device (a reserved name such as NUL or CON,
// or a character device) is refused as a text file, read or written.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/windows/windows_paths.h"

namespace selfdoc {

// The result code (platform/files.h) for a Win32 error number.
int ResultCodeForWin32Error(std::uint32_t error);

class Win32FileSystem final : public FileSystem {
 public:
  int Create(std::string_view path, std::unique_ptr<TextFile>& file) override;
  int OpenAppend(std::string_view path, std::unique_ptr<TextFile>& file) override;
  int OpenRead(std::string_view path, std::unique_ptr<TextFile>& file) override;
  int OpenAppendText(std::string_view path, std::unique_ptr<TextFile>& file, std::uint64_t& textLength) override;
  int Truncate(std::string_view path, std::uint64_t length) override;
  int Delete(std::string_view path) override;
  bool IsTerminal(std::string_view path) override;
  std::optional<FileEntry> FindFirst(std::string_view path) override;
  std::string CurrentDirectory() override;
  int ChangeDirectory(std::string_view path) override;
  std::string FullPath(std::string_view name) override;
  const PathRules& Paths() const override { return kWindowsPathRules; }
};

}  // namespace selfdoc
