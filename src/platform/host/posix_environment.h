#pragma once
// Variables from the process environment and the parameters from argv.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace selfdoc {

class PosixEnvironment final : public Environment {
 public:
  // Keeps argv[1..argc-1]; argv[0], the program's name, is not a parameter.
  // executable is the program's own file where the caller has found it.
  PosixEnvironment(int argc, const char* const* argv, std::optional<std::string> executable = std::nullopt);

  std::optional<std::string> Variable(std::string_view name) const override;
  const std::vector<std::string>& Parameters() const override { return parameters_; }
  // The directory of the executable given, else of /proc/self/exe.
  std::optional<std::string> ProgramDirectory() const override;
  // XDG_RUNTIME_DIR and TMPDIR where set and not empty, then /tmp.
  std::vector<std::string> TemporaryPlaces() const override;
  // Taken when the environment is made, which adopts the user's locale.
  bool Utf8Locale() const override { return utf8Locale_; }
  std::string_view TextLineEnd() const override { return "\n"; }

 private:
  std::vector<std::string> parameters_;
  std::optional<std::string> executable_;
  bool utf8Locale_ = false;
};

}  // namespace selfdoc
