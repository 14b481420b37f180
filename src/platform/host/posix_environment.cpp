/*
 * Answers questions about the process from argv, getenv and the executable's path. Parameters and
 * the locale's answer are fixed at construction, while variables are read afresh at each call.
 */
#include "platform/host/posix_environment.h"

#include <cstdlib>
#include <utility>

#include "platform/host/posix_executable.h"
#include "platform/host/host_locale.h"

namespace selfdoc {

PosixEnvironment::PosixEnvironment(int argc, const char* const* argv, std::optional<std::string> executable)
    : executable_(std::move(executable)), utf8Locale_(AdoptLocaleIsUtf8()) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) parameters_.emplace_back(argv[i]);
  }
}

std::optional<std::string> PosixEnvironment::Variable(std::string_view name) const {
  // A name that is empty or holds "=" cannot name a variable, so it counts as unset.
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  // Copied, because a later change to the environment may invalidate the pointer.
  return std::string(value);
}

std::optional<std::string> PosixEnvironment::ProgramDirectory() const {
  const std::optional<std::string> executable = executable_ ? executable_ : OwnExecutablePath();
  if (!executable) return std::nullopt;
  const std::size_t slash = executable->find_last_of('/');
  if (slash == std::string::npos) return std::nullopt;
  // For "/viewer" the part before the slash is empty, so the root is named outright.
  return slash == 0 ? std::string("/") : executable->substr(0, slash);
}

std::vector<std::string> PosixEnvironment::TemporaryPlaces() const {
  std::vector<std::string> places;
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    std::optional<std::string> value = Variable(variable);
    if (value && !value->empty()) places.push_back(std::move(*value));
  }
  // Added unconditionally, so the list is never empty.
  places.emplace_back("/tmp");
  return places;
}

}  // namespace selfdoc
