#pragma once
// The process environment on Windows: variables (their names in any case, as
// the system matches them), the parameters of the command line split as the
// C runtime splits them, and the program's own file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace selfdoc {

// The full path of the running program's executable.
std::optional<std::string> OwnExecutablePath();

class Win32Environment final : public Environment {
 public:
  Win32Environment();

  std::optional<std::string> Variable(std::string_view name) const override;
  const std::vector<std::string>& Parameters() const override { return parameters_; }
  std::optional<std::string> ProgramDirectory() const override;
  // GetTempPathW's (TMP, TEMP, or the user's profile), without its last
  // backslash.
  std::optional<std::string> TemporaryDirectory() const;
  // The temporary directory, where the system has one.
  std::vector<std::string> TemporaryPlaces() const override;
  // The program writes its text files in UTF-8, which every editor on the
  // system reads.
  bool Utf8Locale() const override { return true; }
  std::string_view TextLineEnd() const override { return "\r\n"; }

 private:
  std::vector<std::string> parameters_;
};

}  // namespace selfdoc
