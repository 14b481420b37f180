#pragma once
// Files and directories. Every operation leaves a result code (0 = success);
// a failure never stops the program, the caller decides what to do.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace selfdoc {

// Result codes, in the spirit of the classic I/O result numbers.
enum ResultCode : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kDiskFull = 101,
  kDiskReadError = 100,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
};

// An open text file. ReadLine takes CR LF or LF as a line end; Write writes
// the bytes as given, so the callers write their own line ends (CR LF).
class TextFile {
 public:
  virtual ~TextFile() = default;
  // Reads the next line without its line end.
  virtual int ReadLine(std::string& line) = 0;
  virtual bool AtEnd() = 0;
  virtual int Write(std::string_view text) = 0;
  virtual int Close() = 0;
};

struct FileEntry {
  std::string name;
  std::uint64_t size = 0;
  DateTime modified;
  bool isRegularFile = true;  // false for a directory or a device
  bool executable = false;    // a regular file this process may run
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Create(std::string_view path, std::unique_ptr<TextFile>& file) = 0;      // truncates
  virtual int OpenAppend(std::string_view path, std::unique_ptr<TextFile>& file) = 0;  // creates if absent
  virtual int OpenRead(std::string_view path, std::unique_ptr<TextFile>& file) = 0;
  // Opens an existing file for appending after its text: an end-of-file mark
  // (Ctrl-Z) that ends the text, as DOS text files end, is taken away so that
  // new text follows the old. textLength: the length of the text before it.
  virtual int OpenAppendText(std::string_view path, std::unique_ptr<TextFile>& file, std::uint64_t& textLength) = 0;
  // Cuts a regular file back to length bytes.
  virtual int Truncate(std::string_view path, std::uint64_t length) = 0;
  virtual int Delete(std::string_view path) = 0;
  // The first entry of a name (any attributes), with its date.
  virtual std::optional<FileEntry> FindFirst(std::string_view path) = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual int ChangeDirectory(std::string_view path) = 0;
  // The name made absolute against the current directory; not resolved further.
  virtual std::string FullPath(std::string_view name) = 0;
};

// Looks for name in each directory of a semicolon-separated list, in order (an
// empty entry or "." is the current directory); gives the full path of the
// first regular file found. The list is semicolon-separated whatever the host
// uses in its PATH: build it with PathSearchList.
std::optional<std::string> SearchFile(FileSystem& files, std::string_view name, std::string_view directoryList);

// The search list for a program or help file: the current directory, then each
// directory of the host's PATH value, as ".;" + the value with its separators
// (colons on POSIX, semicolons on Windows) as semicolons.
std::string PathSearchList(std::string_view pathVariable);

// The host separates directories in a path with c ('/', and '\\' on Windows).
bool IsDirectorySeparator(char c);

// What the host separates the directories of its PATH with (':', ';' on
// Windows).
char PathListSeparator();

// The name says where it lies (a directory part: a separator, or on Windows
// a drive), so that it is taken as written rather than looked for.
bool HasDirectoryPart(std::string_view name);

// The file names a program name stands for, in the order they are tried: the
// name itself; on Windows a name without an extension stands for the name
// with each extension of PATHEXT (".COM;.EXE;.BAT;.CMD" when it is not set).
std::vector<std::string> ProgramFileNames(std::string_view name, const std::optional<std::string>& pathExt);

}  // namespace selfdoc
