#pragma once
// The process environment: variables and the command-line parameters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; names are matched exactly as the host does.
  virtual std::optional<std::string> Variable(std::string_view name) const = 0;
  // The parameters after the program name.
  virtual const std::vector<std::string>& Parameters() const = 0;
  // The directory that holds the running program's executable, where files
  // shipped beside it lie; nothing when it is not known.
  virtual std::optional<std::string> ProgramDirectory() const { return std::nullopt; }
  // The directories this host offers for a run's temporary files (the swap
  // file), the one to try first first: on POSIX hosts the user's runtime
  // directory (XDG_RUNTIME_DIR), TMPDIR and /tmp; on Windows the system's
  // temporary directory. They may not exist.
  virtual std::vector<std::string> TemporaryPlaces() const = 0;
  // Text files of this host are UTF-8 (the locale's character set).
  virtual bool Utf8Locale() const = 0;
  // The line end of this host's text files: "\n" on POSIX hosts, "\r\n" on
  // Windows.
  virtual std::string_view TextLineEnd() const = 0;
};

}  // namespace selfdoc
