#pragma once
// The files the tool reads and writes, checked before anything is done with
// them: an input is opened without blocking, must be of a kind it can be,
// and is read to its end up to a bound (a FIFO from the moment its writer
// comes, as cat reads one); an output is written only where a regular file
// is or may be, never over one of the tool's own inputs or the tool itself,
// and through symbolic links to the file they name.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace selfdoc::authoring {

// The path by which the running program reads its own file.
inline constexpr const char* kSelfPath = "/proc/self/exe";

// A manuscript that fits a document is smaller than this: version 2 holds
// 256 MiB of text, and markup beyond that is a small part of a real text.
inline constexpr std::size_t kMaxManuscriptBytes = std::size_t{512} << 20;
// A viewer or a bound document: a program, which is never this large.
inline constexpr std::size_t kMaxProgramBytes = std::size_t{512} << 20;

enum class InputKind : std::uint8_t {
  kManuscript,  // a regular file, a pipe or a character device (/dev/stdin)
  kProgram,     // a regular file only: a viewer or a bound document
};

struct InputResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // "cannot read PATH: why" when refused
  std::string why;    // the reason alone
  bool ok() const { return error.empty(); }
};

InputResult ReadInput(const std::string& path, InputKind kind);

// The manuscript name that stands for standard input.
inline constexpr const char* kStandardInputName = "-";

// Standard input read to its end: a regular file, a pipe or a terminal
// (until its end of file), at most the bound of kind (kMaxManuscriptBytes
// for a manuscript, kMaxProgramBytes for a bound document).
InputResult ReadStandardInput(InputKind kind = InputKind::kManuscript);

// A file as the system knows it, whatever name it is reached by.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// An input the output must not replace, with what to call it ("the manuscript").
struct ProtectedInput {
  std::string path;
  std::string role;
};

// The output name that stands for standard output.
inline constexpr const char* kStandardOutputName = "-";

struct OutputTarget {
  std::string path;   // the file to write: the output, or the file its links lead to
  std::string error;  // set when the output is refused
  bool standardOutput = false;  // "-": the bytes go to standard output, which is no terminal
};

// Where writing to outputPath would put the file, or why it may not be
// written: a directory, anything else that is not a regular file, the
// running tool or one of the protected inputs under any of its names, or
// standard output ("-") when it is a terminal.
OutputTarget ResolveOutput(const std::string& outputPath, const std::vector<ProtectedInput>& inputs);

// Writes bytes to path through a temporary file in the same directory and a
// rename, with the mode of the file it replaces, else 0777 less the umask
// when executable (0666 less it otherwise); on any failure nothing is left behind and a file already at
// path stays as it was, a signal that ends the tool (any whose default
// action ends a program) included, and SIGKILL too where the file system
// makes files without a name (O_TMPFILE): the bytes get a name only at the
// end. path must be a resolved target (no link).
// whenWritten, if given, is called once the bytes are in the temporary file,
// before it takes path's place.
std::string WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, bool executable,
                                const std::function<void()>& whenWritten = {});

// Writes bytes to a file that is not there yet, with the mode 0666 less the
// umask; a file (or a link) already at path is refused and left as it was,
// and on any failure nothing is left behind.
std::string WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace selfdoc::authoring
