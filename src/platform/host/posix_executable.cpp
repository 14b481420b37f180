#include "platform/host/posix_executable.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/posix_files.h"

namespace selfdoc {

namespace {

constexpr const char* kSelfLink = "/proc/self/exe";

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> OwnExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(kSelfLink, buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(length));
      // A program run from a file without a name (a memory file, or one
      // removed since) is still open through the link itself.
      if (::access(path.c_str(), F_OK) != 0) return std::string(kSelfLink);
      return path;
    }
    if (buffer.size() >= 65536) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> OwnExecutableCandidates(const char* argv0, std::string_view pathVariable) {
  if (std::optional<std::string> path = OwnExecutablePath()) return {std::move(*path)};
  return ExecutablesNamedBy(argv0 != nullptr ? argv0 : "", pathVariable);
}

// Not a search for something to run but the shell's own rule retraced (an
// empty entry is the current directory, as execvp takes it), every match
// kept: the PATH is split as every search splits it.
std::vector<std::string> ExecutablesNamedBy(std::string_view name, std::string_view pathVariable) {
  if (name.empty()) return {};
  if (kPosixPathRules.HasDirectoryPart(name)) return {std::string(name)};
  std::vector<std::string> found;
  for (const std::string_view directory : kPosixPathRules.SplitList(pathVariable)) {
    std::string candidate = directory.empty() ? std::string(name) : kPosixPathRules.Joined(directory, name);
    if (IsExecutableFile(candidate)) found.push_back(std::move(candidate));
  }
  return found;
}

}  // namespace selfdoc
