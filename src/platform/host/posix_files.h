#pragma once
// Files and directories on a POSIX host. Every failure becomes a result code;
// nothing here throws or ends the program.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace selfdoc {

// Paths on a POSIX host: "/" alone separates directories and ":" the entries
// of PATH; a name is its own file (the executable bit, not the name, makes a
// program); without a PATH, programs are looked for where every system keeps
// its own.
inline constexpr PathRules kPosixPathRules{.directorySeparators = "/",
                                          .listSeparator = ':',
                                          .drives = false,
                                          .quotedEntries = false,
                                          .defaultProgramPath = "/bin:/usr/bin",
                                          .defaultProgramExtensions = ""};

class PosixFileSystem final : public FileSystem {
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
  const PathRules& Paths() const override { return kPosixPathRules; }
};

// The result code for an errno value left by an operation on path; a missing
// name tells a missing file from a missing directory on its way.
int ResultCodeForErrno(int error, std::string_view path);

}  // namespace selfdoc
