/*
 * Looks targets up by name and finds their viewers on disk. ViewerPlaces makes the candidate
 * paths, FindInstalledViewer takes the first that exists as a regular file, and
 * InstalledTargetsText repeats that search for each target. ToolDirectory and HostTarget give the
 * values a caller can pass to these; an unknown directory is an empty string and leads to no
 * viewer found.
 */
#include "selfdoc/viewer_targets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "selfdoc/file_access.h"

#ifndef SELFDOC_HOST_TARGET
// A value that matches no name in kViewerTargets would drop the place right beside the tool from
// every search.
#define SELFDOC_HOST_TARGET "linux-x86_64"
#endif

namespace selfdoc::authoring {

const ViewerTarget* FindViewerTarget(std::string_view name) {
  for (const ViewerTarget& target : kViewerTargets) {
    // The pointer stays good for the whole run, since the table is static.
    if (target.name == name) return &target;
  }
  return nullptr;
}

std::optional<std::string> OutputNameProblem(const ViewerTarget& target, std::string_view output) {
  const std::string_view suffix = target.programSuffix;
  if (suffix.empty() || output.empty()) return std::nullopt;
  // The size test comes first to keep the iterator arithmetic in range, and being strict it
  // refuses a bare ".exe". For windows-x64, "Guide.EXE" passes and "guide" is answered with
  // "guide.exe".
  const bool ends = output.size() > suffix.size() &&
                    std::equal(suffix.begin(), suffix.end(), output.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                           std::tolower(static_cast<unsigned char>(b)); });
  if (ends) return std::nullopt;
  return "a document for " + std::string(target.name) + " is run by its name, which must end in " +
         std::string(suffix) + ": give -o " + std::string(output) + std::string(suffix);
}

std::string ViewerTargetNames() {
  std::string names;
  for (const ViewerTarget& target : kViewerTargets) {
    if (!names.empty()) names += ", ";
    names += target.name;
  }
  return names;
}

std::vector<std::string> ViewerPlaces(const ViewerTarget& target, const std::string& toolDirectory,
                                      std::string_view hostTarget) {
  // An empty directory would otherwise make these paths relative to the current one.
  if (toolDirectory.empty()) return {};
  const std::filesystem::path tool(toolDirectory);
  const std::filesystem::path relative = std::filesystem::path("viewers") / target.name / target.viewerFile;
  std::vector<std::string> places = {(tool / relative).string(),
                                     (tool.parent_path() / "share" / "selfdoc" / relative).string()};
  // Added last, so a viewer under viewers/ or share/ wins over it.
  if (target.name == hostTarget) places.push_back((tool / "selfdoc-viewer").string());
  return places;
}

std::optional<std::string> FindInstalledViewer(const ViewerTarget& target, const std::string& toolDirectory,
                                               std::string_view hostTarget) {
  for (std::string& place : ViewerPlaces(target, toolDirectory, hostTarget)) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts too.
    if (stat(place.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return std::move(place);
  }
  return std::nullopt;
}

std::string InstalledTargetsText(const std::string& toolDirectory, std::string_view hostTarget) {
  std::string text;
  for (const ViewerTarget& target : kViewerTargets) {
    const std::optional<std::string> viewer = FindInstalledViewer(target, toolDirectory, hostTarget);
    if (!viewer) continue;
    std::string name(target.name);
    // At least two blanks follow the name: linux-x86_64, 12 long, is padded to 16, while a name of
    // 15 would reach 17.
    name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
    text += name + *viewer + "\n";
  }
  return text;
}

std::string ToolDirectory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink(kSelfPath, ec);
  if (ec) return {};
  return self.parent_path().string();
}

std::string_view HostTarget() { return SELFDOC_HOST_TARGET; }

}  // namespace selfdoc::authoring
