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
#include "platform/path_rules.h"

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
  // Not files, where a text is written: a terminal (the text would land on
  // a screen), and a pipe that nobody reads yet (try again later).
  kIsTerminal = 160,
  kNoReaderYet = 161,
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
  // Where what is written may be held back (a pipe whose reader reads
  // slowly or not at all): true once a write of up to kWriteWithoutWaiting
  // bytes goes through without waiting, false when milliseconds passed first.
  // A file that never holds a write back is always writable. (A pipe with
  // room takes PIPE_BUF bytes at once: 4096 on Linux.)
  static constexpr std::size_t kWriteWithoutWaiting = 1024;
  virtual bool WaitUntilWritable(int /*milliseconds*/) { return true; }
};

struct FileEntry {
  std::string name;
  std::uint64_t size = 0;
  DateTime modified;
  bool isRegularFile = true;  // false for a directory or a device
  bool executable = false;    // a regular file this process may run
};

// Create, OpenAppend and OpenAppendText never wait in the open: a pipe that
// nobody reads yet gives kNoReaderYet, and a terminal is refused with
// kIsTerminal.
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
  // The name is a terminal, this program's own or another: a text written
  // there would land on a screen. Asking neither waits nor changes what is
  // there.
  virtual bool IsTerminal(std::string_view path) = 0;
  // The first entry of a name (any attributes), with its date.
  virtual std::optional<FileEntry> FindFirst(std::string_view path) = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual int ChangeDirectory(std::string_view path) = 0;
  // The name made absolute against the current directory; not resolved further.
  virtual std::string FullPath(std::string_view name) = 0;
  // How this host writes paths and lists of directories.
  virtual const PathRules& Paths() const = 0;
};

}  // namespace selfdoc
